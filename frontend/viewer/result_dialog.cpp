/*
 * Runs the result viewer window. BuildResultPages adds one empty top tab per input entry, plus an
 * overview tab when there are several. FillEntryPage builds an entry's tab the first time it is
 * shown: its three result tables, a graph page that is built only when it becomes current, and a
 * distributions page. Top tabs are told apart by the entry property (-1 for the overview), and
 * built pages carry the filled property. Graph pages holding a series are tracked least recently
 * shown first, and the oldest are emptied beyond kLoadedGraphLimit. A process-wide report exporter
 * and show handler can replace the export command and how the window is shown.
 */
#include "frontend/viewer/result_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/code_tables.h"
#include "common/file_naming.h"
#include "common/result_tables.h"
#include "frontend/core/run_naming.h"
#include "frontend/viewer/chart_export.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/result_grid.h"
#include "frontend/viewer/result_models.h"
#include "frontend/viewer/worst_window_display.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"
#include "frontend/widgets/window_placement.h"

namespace kivo::gui {
namespace {

// Empty unless SetModalShowHandler sets it; ShowViewer then calls show() itself.
ModalShowHandler modalShowHandler;

constexpr int kButtonStripHeight = 41;
/// Graph pages that keep their series; older ones read it again when shown.
constexpr int kLoadedGraphLimit = 2;
// Dynamic property names. "filled" marks a page already built; "entry" holds the input entry that
// a top tab shows.
const char* const kFilledProperty = "filled";
const char* const kEntryProperty = "entry";
const QString kGraphPageName = QStringLiteral("GraphPage");

// The path of one of the entry's tables: the result base and the table's suffix.
QString TablePath(const QString& resultBase, ResultTable table) {
    return QString::fromStdString(SeriesTableName(resultBase.toStdString(), table));
}

// A page holding a 1-pixel strip along its top, a line naming `problem` when there is one,
// and `content` below them.
QWidget* StripPage(QWidget* content, const QString& problem) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget;
    strip->setFixedHeight(1);
    layout->addWidget(strip);
    if (!problem.isEmpty()) {
        auto* notice = new QLabel(problem);
        notice->setObjectName(QStringLiteral("TableProblem"));
        notice->setStyleSheet(QStringLiteral("color: blue"));
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(notice);
    }
    // Stretch 1 gives the content all the height that the strip and the notice leave. The layout
    // makes the page the parent of the content.
    layout->addWidget(content, 1);
    return page;
}

/// The model a table page shows: the records read, or, for a file that does not read as its
/// table, its text, with the reader's problem in `problem`. A missing or unreadable file gives
/// an empty table after an error box.
template <typename Table>
QAbstractItemModel* TableModel(QWidget* parent,
                               const std::shared_ptr<const kivo::SeriesResults>& all,
                               const kivo::ReadResult<Table>& read, const QString& path,
                               QString& problem) {
    using Model = SeriesTableModel<typename decltype(Table::rows)::value_type>;
    // The aliasing constructor makes the model share ownership of the whole result set while
    // pointing at this one table, so all three tables stay in memory as long as any model or the
    // distributions page holds one.
    if (read.ok()) return new Model(std::shared_ptr<const Table>(all, &read.table));
    // When the table does not read, the file is read again as plain text. If even that finds
    // nothing, the error box tells a missing file apart from one that exists but could not be
    // read.
    const TextTable text = ReadTextTable(path);
    if (!text.found) {
        const bool exists = QFileInfo(path).isFile();
        ShowError(parent, QStringLiteral("File \"") + path +
                              (exists ? QStringLiteral("\" could not be read!")
                                      : QStringLiteral("\" not found!")));
    } else {
        problem = QString::fromLocal8Bit(read.error->Text());
    }
    return new TextTableModel(std::make_shared<const TextTable>(text));
}

// Empties a page built into `page` so that it can be built again.
void EmptyPage(QWidget* page) {
    // Deleting the children removes the layout and widgets the build made. Clearing the flag makes
    // the next ShowGraphPage build the page again.
    for (QObject* child : page->children()) delete child;
    page->setProperty(kFilledProperty, false);
}

// A function-local static exists from its first use, whatever order the statics of other files are
// set up in.
ReportExporter& TheReportExporter() {
    static ReportExporter exporter;
    return exporter;
}

}  // namespace

QStringList ResultPageCaptions(const EditedSettings& settings) {
    std::vector<RunNaming> runs;
    // Only sources that IsToxswaSource accepts pass the entry's segment; the others pass -1.
    const bool segments = IsToxswaSource(settings.dataSource);
    for (const EditedInputFile& input : settings.inputFiles) {
        runs.push_back(
            ReadRunNaming(QFile::encodeName(QString::fromStdString(input.fileName)).toStdString(),
                          settings.dataSource, segments ? input.segment : -1));
    }
    QStringList captions;
    // RunCaptions gets every run at once and returns the captions in entry order.
    for (const std::string& caption : RunCaptions(runs))
        captions << QString::fromStdString(caption);
    return captions;
}

void SetReportExporter(ReportExporter exporter) {
    TheReportExporter() = std::move(exporter);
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
        // For the overview tab the entry is -1. FillEntryPage finds that tab already marked filled
        // and returns, so switching to it builds nothing.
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
    // An Ignored horizontal policy lets a long note be cut short instead of widening the window;
    // the full text stays in the tooltip.
    OverviewNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stripLayout->addWidget(OverviewNote, 1);
    stripLayout->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(CreateViewerMenu());
    layout->addWidget(Pages, 1);
    layout->addWidget(strip);
    // Closing a dialog ends in done(), which drops every page.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

QMenuBar* TResultDlg::CreateViewerMenu() {
    auto* bar = new QMenuBar(this);
    // The exporter is copied when the menu is built, so SetReportExporter changes only viewers
    // built afterwards. The menu bar stays hidden when no exporter is set.
    const ReportExporter exporter = TheReportExporter();
    bar->setVisible(static_cast<bool>(exporter));
    ExportReport = bar->addMenu(QStringLiteral("&File"))
                       ->addAction(QStringLiteral("&Export report..."), this, [this, exporter]() {
                           // The RAC is read when the command runs, not when the menu is built.
                           if (exporter) exporter(*this, settings_, ShownRac());
                       });
    ExportReport->setObjectName(QStringLiteral("ExportReport"));
    return bar;
}

std::optional<double> TResultDlg::ShownRac() const {
    // Looked up by object name among all descendants each time. When there is no such edit, no RAC
    // is passed.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("RacEdit"));
    if (edit == nullptr) return std::nullopt;
    bool ok = false;
    // Parsed with the edit's locale, so a comma works as the decimal mark where the locale uses
    // one. Empty, unparsable, zero or negative text gives nothing. Example: "0.5" in an English
    // locale gives 0.5.
    const double rac = edit->locale().toDouble(edit->text().trimmed(), &ok);
    return ok && rac > 0.0 ? std::optional<double>(rac) : std::nullopt;
}

void TResultDlg::SetSettings(const EditedSettings& settings) {
    settings_ = settings;
}

TResultGrid* TResultDlg::AddTablePage(QTabWidget& inner, const QString& caption,
                                      const QString& path, QAbstractItemModel* records,
                                      const QString& problem) {
    auto* grid = new TResultGrid;
    grid->setObjectName(QStringLiteral("ResultGrid"));
    grid->setAccessibleName(FileNameWithoutDirectory(path));
    inner.addTab(StripPage(grid, problem), caption);
    // showTable reparents the model to the grid, so the grid owns it and deletes it with the page.
    grid->showTable(records);
    tableGrids_.append(grid);
    return grid;
}

void TResultDlg::ClearPages() {
    // tableGrids_ holds plain pointers into the pages, so the lists are emptied before the pages
    // go.
    histogramTabs_.clear();
    tableGrids_.clear();
    loadedGraphs_.clear();
    // Blocked so that removing tabs fires no currentChanged, which would build a page about to be
    // deleted.
    const QSignalBlocker blocker(Pages);
    while (Pages->count() > 0) {
        QWidget* page = Pages->widget(0);
        // removeTab leaves the widget alive, so it is deleted here.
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
        // Blocked while tabs are added, so the first addTab does not build a page; the current
        // page is filled once below.
        const QSignalBlocker blocker(Pages);
        const QStringList captions = ResultPageCaptions(settings_);
        if (settings_.inputFiles.size() > 1) {
            OverviewPageInput input = OverviewInputOf(settings_);
            input.captions = captions;
            auto* overview = new TOverviewPage(input);
            overview->setProperty(kEntryProperty, -1);
            connect(overview, &TOverviewPage::eventOpened, this,
                    &TResultDlg::OpenEntryGraphAtEvent);
            // The overview is built whole at once, so it is marked filled and FillEntryPage never
            // builds it.
            overview->setProperty(kFilledProperty, true);
            Pages->addTab(overview, QStringLiteral("All files"));
        }
        for (int entry = 0; entry < static_cast<int>(settings_.inputFiles.size()); ++entry) {
            auto* outer = new QWidget;
            outer->setProperty(kEntryProperty, entry);
            outer->setProperty(kFilledProperty, false);
            // captions.value gives an empty caption if there are fewer captions than entries.
            const int index = Pages->addTab(outer, captions.value(entry));
            Pages->setTabToolTip(
                index,
                QString::fromStdString(settings_.inputFiles[static_cast<size_t>(entry)].fileName));
        }
    }
    // The current tab is the first one added: the overview when there is one (already filled, so
    // nothing happens), otherwise entry 0.
    if (Pages->count() > 0) FillEntryPage(Pages->currentWidget()->property(kEntryProperty).toInt());
    // Only what the output folder holds: a stopped run may have written no overview tables.
    const QString overviewNote =
        OverviewFilesNote(QString::fromStdString(settings_.outputDirectory));
    // Newlines become spaces on the one-line label; the tooltip keeps the line breaks.
    OverviewNote->setText(QString(overviewNote).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    OverviewNote->setToolTip(overviewNote);
}

void TResultDlg::FillEntryPage(int entry) {
    QWidget* outer = nullptr;
    // Linear search by the entry property. An entry with no tab leaves outer null, and the call
    // returns.
    for (int i = 0; i < Pages->count() && outer == nullptr; ++i) {
        if (Pages->widget(i)->property(kEntryProperty).toInt() == entry) outer = Pages->widget(i);
    }
    if (outer == nullptr || outer->property(kFilledProperty).toBool()) return;
    // Marked before building, so the page is built once per fill.
    outer->setProperty(kFilledProperty, true);
    const QString base = ResultFileBase(settings_, entry);
    auto* inner = new QTabWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(inner);

    // All three tables are read at once into one shared object. The models and the distributions
    // page keep it alive through aliasing pointers.
    const auto tables = std::make_shared<const kivo::SeriesResults>(
        kivo::ReadSeriesResults(QFile::encodeName(base).toStdString()));
    // Captures this call's locals by reference; it is used only before the function returns.
    const auto addTable = [&](const QString& caption, ResultTable table, const auto& read) {
        const QString path = TablePath(base, table);
        QString problem;
        QAbstractItemModel* model = TableModel(this, tables, read, path, problem);
        return AddTablePage(*inner, caption, path, model, problem);
    };
    TResultGrid* events =
        addTable(QStringLiteral("         Events          "), ResultTable::Events, tables->events);
    addTable(QStringLiteral("      Event summary      "), ResultTable::EventSummary,
             tables->summary);
    TResultGrid* windows = addTable(QStringLiteral("   Moving window analysis   "),
                                    ResultTable::MovingWindowSummary, tables->windows);
    auto* graph = new QWidget;
    graph->setObjectName(kGraphPageName);
    graph->setProperty(kFilledProperty, false);
    const int graphTab = inner->addTab(graph, QStringLiteral("      Graphical output      "));
    // The graph page is the context object, so the connection goes away with that page. The graph
    // is built only when its tab becomes current.
    connect(inner, &QTabWidget::currentChanged, graph, [this, inner, graph, graphTab, entry]() {
        if (inner->currentIndex() == graphTab) ShowGraphPage(graph, entry);
    });
    ConnectTablesToGraph(*inner, *events, *windows, graph);
    // Without a series file, the graph page is built at once so that it can show its notice, and
    // no distributions tab is added.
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
    // Drops null entries left by graph pages already deleted.
    loadedGraphs_.removeAll(QPointer<QWidget>());
    if (graph->property(kFilledProperty).toBool()) {
        // Already built: moved to the end as the most recently shown.
        loadedGraphs_.removeAll(QPointer<QWidget>(graph));
        loadedGraphs_.append(graph);
        return;
    }
    // Marked before the build. When the build returns false, the page stays marked and is not put
    // in the list, so it is neither rebuilt nor emptied.
    graph->setProperty(kFilledProperty, true);
    if (!BuildGraphPage(graph, settings_, entry, ResultFileBase(settings_, entry),
                        SeriesReading::InBackground)) {
        return;
    }
    loadedGraphs_.append(graph);
    while (loadedGraphs_.size() > kLoadedGraphLimit) EmptyPage(loadedGraphs_.takeFirst());
}

void TResultDlg::OpenEntryGraphAtEvent(int entry, double start, double duration) {
    for (int i = 0; i < Pages->count(); ++i) {
        QWidget* page = Pages->widget(i);
        if (page->property(kEntryProperty).toInt() != entry) continue;
        // setCurrentWidget fills the page through currentChanged only when the tab changes. The
        // explicit call covers a tab that is already current.
        Pages->setCurrentWidget(page);
        FillEntryPage(entry);
        auto* inner = page->findChild<QTabWidget*>();
        auto* graph = page->findChild<QWidget*>(kGraphPageName);
        // The inner tabs and graph page are found by type and by object name. If either is
        // missing, the tab is still switched but no event is opened.
        if (inner != nullptr && graph != nullptr) OpenGraphAtEvent(*inner, graph, start, duration);
        return;
    }
}

void TResultDlg::ShowViewer() {
    // The handler replaces show() entirely; raise and activateWindow still run after it.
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
    // Escape is always swallowed. Enter is swallowed only in a line edit; elsewhere it goes on to
    // QDialog, which presses the default Close button.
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
