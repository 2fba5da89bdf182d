#include "frontend/viewer/result_dialog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/file_naming.h"
#include "frontend/edited_settings.h"
#include "frontend/file_dialogs.h"
#include "frontend/grid.h"
#include "frontend/message_boxes.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/worst_window_display.h"
#include "frontend/window_placement.h"

namespace kivo::gui {
namespace {

ModalShowHandler modalShowHandler;

constexpr int kRowHeight = 18;
constexpr int kDefaultColumnWidth = 110;
constexpr int kButtonStripHeight = 41;

bool IsToxswaSource(int dataSource) {
    return dataSource == 0 || dataSource == 2 || dataSource == 3;
}

// The file name of an entry without directory and last extension (a.b.out gives a.b).
QString EntryBase(const EditedSettings& settings, int entryIndex) {
    const QString name =
        FileNameWithoutDirectory(settings.inputFiles.at(static_cast<size_t>(entryIndex)).fileName);
    return QString::fromStdString(StripLastExtension(name.toStdString()));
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

}  // namespace

QString ResultFileBase(const EditedSettings& settings, int entryIndex) {
    QString base = settings.outputDirectory + QDir::separator() + EntryBase(settings, entryIndex);
    if (IsToxswaSource(settings.dataSource)) {
        base += QStringLiteral("_seg") +
                QString::number(settings.inputFiles.at(static_cast<size_t>(entryIndex)).segment);
    }
    return base;
}

TResultDlg::TResultDlg(const EditedSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("ResultDlg"));
    setWindowTitle(QStringLiteral("Results"));
    setSizeGripEnabled(true);
    PlaceOnPrimaryScreen(*this, QSize(974, 577), QSize(743, 400));
    // The main window waits for the viewer; console windows of running engines do not.
    setWindowModality(Qt::WindowModal);
    ParameterNames = {QStringLiteral("Event duration [days]"),
                      QStringLiteral("Interval [days]"),
                      QStringLiteral("No. of extrema"),
                      QStringLiteral("AUC"),
                      QStringLiteral("TWAC"),
                      QStringLiteral("TWAC-background")};

    Pages = new QTabWidget;
    Pages->setObjectName(QStringLiteral("Pages"));
    auto* strip = new QWidget;
    strip->setFixedHeight(kButtonStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    CloseButton = new QPushButton(QStringLiteral("&Close"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    stripLayout->addStretch(1);
    stripLayout->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pages, 1);
    layout->addWidget(strip);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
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

void TResultDlg::BuildResultPages() {
    histogramTabs_.clear();
    tableGrids_.clear();
    while (Pages->count() > 0) {
        QWidget* page = Pages->widget(0);
        Pages->removeTab(0);
        delete page;
    }
    if (settings_.inputFiles.size() > 1) {
        Pages->addTab(new TOverviewPage(OverviewInputOf(settings_)), QStringLiteral("All files"));
    }
    for (int entry = 0; entry < static_cast<int>(settings_.inputFiles.size()); ++entry) {
        const QString base = ResultFileBase(settings_, entry);
        auto* inner = new QTabWidget;
        auto* outer = new QWidget;
        auto* outerLayout = new QVBoxLayout(outer);
        outerLayout->setContentsMargins(0, 0, 0, 0);
        outerLayout->addWidget(inner);
        Pages->addTab(outer, EntryBase(settings_, entry));

        TAGrid* events = AddTablePage(*inner, QStringLiteral("         Events          "),
                                      base + QStringLiteral("_events.txt"));
        AddTablePage(*inner, QStringLiteral("      Event summary      "),
                     base + QStringLiteral("_event summary.txt"));
        TAGrid* windows = AddTablePage(*inner, QStringLiteral("   Moving window analysis   "),
                                       base + QStringLiteral("_moving window summary.txt"));
        auto* graph = new QWidget;
        inner->addTab(graph, QStringLiteral("      Graphical output      "));
        if (!BuildGraphPage(graph, settings_, entry, base)) continue;
        ConnectTablesToGraph(*inner, *events, *windows, graph);
        auto* distributions = new QWidget;
        inner->addTab(distributions, QStringLiteral(" Parameter distributions "));
        BuildDistributionsPage(distributions, events, settings_, histogramTabs_);
    }
    ShowMessage(this, MessageKind::Plain,
                QStringLiteral("Overview files (\"Overview_*.txt\"), which contain the results\n"
                               "of all runs in one table, were created in the output folder."));
}

void TResultDlg::ShowModal() {
    if (modalShowHandler) {
        modalShowHandler(*this);
    } else {
        exec();
    }
}

void SetModalShowHandler(ModalShowHandler handler) {
    modalShowHandler = std::move(handler);
}

}  // namespace kivo::gui
