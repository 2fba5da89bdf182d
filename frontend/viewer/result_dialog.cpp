#include "frontend/viewer/result_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "common/result_tables.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/worst_window_display.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"
#include "frontend/widgets/window_placement.h"

namespace kivo::gui {
namespace {

ModalShowHandler modalShowHandler;

constexpr int kRowHeight = 18;
constexpr int kDefaultColumnWidth = 110;
constexpr int kButtonStripHeight = 41;
/// Graph pages that keep their series; older ones read it again when shown.
constexpr int kLoadedGraphLimit = 2;
const char* const kFilledProperty = "filled";
const char* const kEntryProperty = "entry";

// The file name of an entry without directory and last extension (a.b.out gives a.b).
QString EntryBase(const EditedSettings& settings, int entryIndex) {
    const QString name = FileNameWithoutDirectory(
        QString::fromStdString(settings.inputFiles.at(static_cast<size_t>(entryIndex)).fileName));
    return QString::fromStdString(StripLastExtension(name.toStdString()));
}

// The path of one of the entry's tables: the result base and the table's suffix.
QString TablePath(const QString& resultBase, ResultTable table) {
    return QString::fromStdString(SeriesTableName(resultBase.toStdString(), table));
}

// A page holding a 1-pixel strip along its top and `content` below it.
QWidget* StripPage(QWidget* content) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget;
    strip->setFixedHeight(1);
    layout->addWidget(strip);
    layout->addWidget(content, 1);
    return page;
}

// Empties a page built into `page` so that it can be built again.
void EmptyPage(QWidget* page) {
    for (QObject* child : page->children()) delete child;
    page->setProperty(kFilledProperty, false);
}

}  // namespace

QString ResultPageCaption(const EditedSettings& settings, int entryIndex) {
    const QString base = EntryBase(settings, entryIndex);
    if (!IsToxswaSource(settings.dataSource)) return base;
    return base + QStringLiteral(" (segment %1)")
                      .arg(settings.inputFiles.at(static_cast<size_t>(entryIndex)).segment);
}

TResultDlg::TResultDlg(const EditedSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("ResultDlg"));
    setWindowTitle(QStringLiteral("Results"));
    // A normal window: the main window stays usable, and each run may have its own viewer.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::NonModal);
    setSizeGripEnabled(true);
    PlaceOnPrimaryScreen(*this, QSize(974, 577), QSize(743, 400));
    ParameterNames = kivo::gui::ParameterNames();

    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("Pages"));
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0) FillEntryPage(Pages->widget(index)->property(kEntryProperty).toInt());
    });
    auto* strip = new QWidget;
    strip->setFixedHeight(kButtonStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    CloseButton = new QPushButton(QStringLiteral("&Close"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    // The note on the overview tables: a line beside the button, no box to click away.
    OverviewNote = new QLabel;
    OverviewNote->setObjectName(QStringLiteral("OverviewNote"));
    OverviewNote->setAccessibleName(QStringLiteral("Overview files note"));
    OverviewNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OverviewNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stripLayout->addWidget(OverviewNote, 1);
    stripLayout->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pages, 1);
    layout->addWidget(strip);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void TResultDlg::SetSettings(const EditedSettings& settings) {
    settings_ = settings;
}

TAGrid* TResultDlg::AddTablePage(QTabWidget& inner, const QString& caption, const QString& path) {
    auto* grid = new TAGrid;
    grid->setEditingAllowed(false);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    inner.addTab(StripPage(grid), caption);
    LoadResultTable(*grid, path);
    tableGrids_.append(grid);
    return grid;
}

void TResultDlg::ClearPages() {
    histogramTabs_.clear();
    tableGrids_.clear();
    loadedGraphs_.clear();
    const QSignalBlocker blocker(Pages);
    while (Pages->count() > 0) {
        QWidget* page = Pages->widget(0);
        Pages->removeTab(0);
        delete page;
    }
}

void TResultDlg::BuildResultPages() {
    ClearPages();
    setWindowTitle(settings_.settingsFile.empty()
                       ? QStringLiteral("Results")
                       : QStringLiteral("Results - ") +
                             QFileInfo(QString::fromStdString(settings_.settingsFile)).fileName());
    {
        const QSignalBlocker blocker(Pages);
        if (settings_.inputFiles.size() > 1) {
            auto* overview = new TOverviewPage(OverviewInputOf(settings_));
            overview->setProperty(kEntryProperty, -1);
            overview->setProperty(kFilledProperty, true);
            Pages->addTab(overview, QStringLiteral("All files"));
        }
        for (int entry = 0; entry < static_cast<int>(settings_.inputFiles.size()); ++entry) {
            auto* outer = new QWidget;
            outer->setProperty(kEntryProperty, entry);
            outer->setProperty(kFilledProperty, false);
            const int index = Pages->addTab(outer, ResultPageCaption(settings_, entry));
            Pages->setTabToolTip(
                index,
                QString::fromStdString(settings_.inputFiles[static_cast<size_t>(entry)].fileName));
        }
    }
    if (Pages->count() > 0) FillEntryPage(Pages->currentWidget()->property(kEntryProperty).toInt());
    // Only what the output folder holds: a stopped run may have written no overview tables.
    const QString overviewNote =
        OverviewFilesNote(QString::fromStdString(settings_.outputDirectory));
    OverviewNote->setText(QString(overviewNote).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    OverviewNote->setToolTip(overviewNote);
}

void TResultDlg::FillEntryPage(int entry) {
    QWidget* outer = nullptr;
    for (int i = 0; i < Pages->count() && outer == nullptr; ++i) {
        if (Pages->widget(i)->property(kEntryProperty).toInt() == entry) outer = Pages->widget(i);
    }
    if (outer == nullptr || outer->property(kFilledProperty).toBool()) return;
    outer->setProperty(kFilledProperty, true);
    const QString base = ResultFileBase(settings_, entry);
    auto* inner = new QTabWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(inner);

    TAGrid* events = AddTablePage(*inner, QStringLiteral("         Events          "),
                                  TablePath(base, ResultTable::Events));
    AddTablePage(*inner, QStringLiteral("      Event summary      "),
                 TablePath(base, ResultTable::EventSummary));
    TAGrid* windows = AddTablePage(*inner, QStringLiteral("   Moving window analysis   "),
                                   TablePath(base, ResultTable::MovingWindowSummary));
    auto* graph = new QWidget;
    graph->setProperty(kFilledProperty, false);
    const int graphTab = inner->addTab(graph, QStringLiteral("      Graphical output      "));
    connect(inner, &QTabWidget::currentChanged, graph, [this, inner, graph, graphTab, entry]() {
        if (inner->currentIndex() == graphTab) ShowGraphPage(graph, entry);
    });
    const auto tables = std::make_shared<const kivo::SeriesResults>(
        kivo::ReadSeriesResults(QFile::encodeName(base).toStdString()));
    ConnectTablesToGraph(*inner, *events, *windows, graph, tables);
    if (!QFileInfo(SeriesFileOfEntry(settings_, entry, base)).isFile()) {
        // The page tells that the series file is missing; without it there are no distributions.
        ShowGraphPage(graph, entry);
        return;
    }
    auto* distributions = new QWidget;
    inner->addTab(distributions, QStringLiteral(" Parameter distributions "));
    BuildDistributionsPage(
        distributions, std::shared_ptr<const kivo::EventsTable>(tables, &tables->events.table),
        settings_, histogramTabs_, ChartExportOf(settings_, entry, base, QString()));
}

void TResultDlg::ShowGraphPage(QWidget* graph, int entry) {
    loadedGraphs_.removeAll(QPointer<QWidget>());
    if (graph->property(kFilledProperty).toBool()) {
        loadedGraphs_.removeAll(QPointer<QWidget>(graph));
        loadedGraphs_.append(graph);
        return;
    }
    graph->setProperty(kFilledProperty, true);
    if (!BuildGraphPage(graph, settings_, entry, ResultFileBase(settings_, entry),
                        SeriesReading::InBackground)) {
        return;
    }
    loadedGraphs_.append(graph);
    while (loadedGraphs_.size() > kLoadedGraphLimit) EmptyPage(loadedGraphs_.takeFirst());
}

void TResultDlg::ShowViewer() {
    if (modalShowHandler) {
        modalShowHandler(*this);
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TResultDlg::done(int result) {
    // A closed viewer keeps no tables or series in memory.
    ClearPages();
    QDialog::done(result);
}

void TResultDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Neither key closes the viewer, as they would a dialog: closing drops every page, which
    // is slow to build again for long series.
    if (event->key() == Qt::Key_Escape ||
        (enter && qobject_cast<QLineEdit*>(focusWidget()) != nullptr)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SetModalShowHandler(ModalShowHandler handler) {
    modalShowHandler = std::move(handler);
}

}  // namespace kivo::gui
