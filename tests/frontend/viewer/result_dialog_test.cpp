#include "frontend/viewer/result_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/result_grid.h"
#include "frontend/viewer/result_windows.h"
#include "frontend/widgets/grid.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

/// Writes the three overview tables a complete run leaves in its output folder.
void WriteOverviewFiles(const QTemporaryDir& dir) {
    for (const char* name :
         {"Overview_Events.txt", "Overview_EventSummary.txt", "Overview_MovingWindowSummary.txt"}) {
        WriteBytes(dir.filePath(QLatin1String(name)), "Heading\n");
    }
}

const QByteArray kEvents =
    "Threshold\tEvent\tStart\tDuration\r\n"
    "0.1\t1\t1982-03-01\t2.500\r\n"
    "0.1\t2\t1982-04-01\r\n"
    "0.5\r\n";

// The titles and cells of a grid row by row.
QList<QStringList> GridCells(const TResultGrid& grid) {
    const QAbstractItemModel& model = *grid.model();
    QList<QStringList> rows{{}};
    for (int column = 0; column < model.columnCount(); ++column) {
        rows[0] << model.headerData(column, Qt::Horizontal).toString();
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells << model.index(row, column).data().toString();
        }
        rows << cells;
    }
    return rows;
}

QStringList TabCaptions(const QTabWidget& tabs) {
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i) captions << tabs.tabText(i);
    return captions;
}

}  // namespace

/// The viewer's line about the overview tables.
QString OverviewNoteOf(const TResultDlg& viewer) {
    return viewer.OverviewNote->text();
}

class ResultDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void resultFileBase_data() {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("5.5.3 out") << 3 << "/in/run1.out" << 1 << "/out/run1_seg1";
        QTest::newRow("4.4.3 out") << 2 << "/in/run1.out" << 10 << "/out/run1_seg10";
        QTest::newRow("cwa") << 0 << "/runs/ditch.cwa" << 5 << "/out/ditch_seg5";
        QTest::newRow("concentration file, no segment")
            << 1 << "/in/series.con" << -1 << "/out/series";
        QTest::newRow("two dots") << 3 << "/in/a.b.out" << 2 << "/out/a.b_seg2";
        QTest::newRow("no extension") << 1 << "/in/series" << -1 << "/out/series";
    }
    void resultFileBase() {
        QFETCH(int, dataSource);
        QFETCH(QString, file);
        QFETCH(int, segment);
        QFETCH(QString, expected);
        EditedSettings settings;
        settings.dataSource = dataSource;
        settings.outputDirectory = "/out";
        settings.inputFiles = {{file.toStdString(), segment}};
        QCOMPARE(ResultFileBase(settings, 0), expected);
    }

    // On a screen smaller than the viewer's preferred size (the offscreen screen is 800 x 600,
    // as 1600 x 1200 pixels at scale 2 are) the viewer with its Close button stays on it.
    void fitsIntoSmallScreen() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(available.width() < 974);
        EditedSettings settings;
        TResultDlg dialog(settings);
        QVERIFY(available.contains(QRect(dialog.pos(), dialog.size())));
        QVERIFY(dialog.minimumWidth() <= dialog.width());
    }

    // Pages and captions, tables loaded and sized to their text, a missing table's message
    // once per file, no distributions without a series file, the overview message last, and
    // nothing kept from the previous build.
    void buildsPagesFromFilesOnDisk() {
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString out = dir.path();
        WriteOverviewFiles(dir);
        WriteBytes(dir.filePath(QStringLiteral("a.b_seg1_events.txt")), kEvents);
        WriteBytes(dir.filePath(QStringLiteral("a.b_seg1_event summary.txt")), "x\ty\n1\n");
        WriteBytes(dir.filePath(QStringLiteral("a.b_seg1_moving window summary.txt")), "m\n");
        WriteBytes(dir.filePath(QStringLiteral("a.b_seg1.con")),
                   "# series\n01-Jan-1980-00h00\t0\t0.5\n");
        EditedSettings settings;
        settings.dataSource = 3;
        settings.outputDirectory = out.toStdString();
        settings.inputFiles = {{"/in/a.b.out", 1}, {"/in/gone.out", 2}, {"/in/a.b.out", 1}};
        TResultDlg dialog(settings);
        dialog.BuildResultPages();

        // With more than one input file the "All files" page comes first and is shown.
        QCOMPARE(TabCaptions(*dialog.Pages),
                 (QStringList{QStringLiteral("All files"), QStringLiteral("a.b · #1 (segment 1)"),
                              QStringLiteral("gone (segment 2)"),
                              QStringLiteral("a.b · #3 (segment 1)")}));
        QCOMPARE(dialog.Pages->tabToolTip(2), QStringLiteral("/in/gone.out"));
        // Only the page shown is filled; the others are filled when first shown.
        QCOMPARE(dialog.TableGrids().size(), 0);
        // The overview note is a line of the viewer, not a box.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(
            dialog.OverviewNote->toolTip(),
            QStringLiteral("Overview files (\"Overview_*.txt\"), which contain the results\nof "
                           "all runs in one table, were created in the output folder."));
        dialog.Pages->setCurrentIndex(1);
        QCOMPARE(dialog.TableGrids().size(), 3);
        QVERIFY(dialog.Pages->widget(2)->findChild<QTabWidget*>() == nullptr);
        dialog.Pages->setCurrentIndex(2);
        dialog.Pages->setCurrentIndex(3);
        dialog.Pages->setCurrentIndex(2);  // filled once
        QCOMPARE(dialog.TableGrids().size(), 9);
        auto* inner = dialog.Pages->widget(1)->findChild<QTabWidget*>();
        QCOMPARE(TabCaptions(*inner), (QStringList{QStringLiteral("         Events          "),
                                                   QStringLiteral("      Event summary      "),
                                                   QStringLiteral("   Moving window analysis   "),
                                                   QStringLiteral("      Graphical output      "),
                                                   QStringLiteral(" Parameter distributions ")}));
        QCOMPARE(dialog.Pages->widget(2)->findChild<QTabWidget*>()->count(), 4);
        QCOMPARE(dialog.HistogramTabs().size(), size_t{2});
        // The distributions take the events of the entry's table (this one is no engine table).
        QVERIFY(dialog.HistogramTabs()[0]->events != nullptr);
        QVERIFY(dialog.HistogramTabs()[0]->events->rows.empty());

        const QString gone = out + QStringLiteral("/gone_seg2");
        QCOMPARE(messages.Texts(),
                 (QStringList{
                     QStringLiteral("File \"") + gone + QStringLiteral("_events.txt\" not found!"),
                     QStringLiteral("File \"") + gone +
                         QStringLiteral("_event summary.txt\" not found!"),
                     QStringLiteral("File \"") + gone +
                         QStringLiteral("_moving window summary.txt\" not found!")}));

        // A file that is no events table is shown as text, as many columns as the longest
        // line, under a line that says what is wrong with it.
        const TResultGrid& events = *dialog.TableGrids()[0];
        QCOMPARE(GridCells(events), (QList<QStringList>{{"Threshold", "Event", "Start", "Duration"},
                                                        {"0.1", "1", "1982-03-01", "2.500"},
                                                        {"0.1", "2", "1982-04-01", ""},
                                                        {"0.5", "", "", ""}}));
        auto* problem = events.parentWidget()->findChild<QLabel*>(QStringLiteral("TableProblem"));
        QVERIFY(problem != nullptr);
        QVERIFY2(problem->text().contains(QStringLiteral("line 1: the title line has 4 titles")),
                 qPrintable(problem->text()));
        QCOMPARE(events.editTriggers(), QAbstractItemView::NoEditTriggers);
        // The titles stay at the top as the grid's header.
        QVERIFY(!events.horizontalHeader()->isHidden());
        const QFontMetrics metrics(events.font());
        QCOMPARE(events.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("Threshold")) + 8);
        QCOMPARE(events.columnWidth(2),
                 metrics.horizontalAdvance(QStringLiteral("1982-03-01")) + 8);
        QCOMPARE(GridCells(*dialog.TableGrids()[6]), GridCells(events));         // same file twice
        QCOMPARE(GridCells(*dialog.TableGrids()[3]), (QList<QStringList>{{}}));  // not found

        // A rebuild starts from nothing.
        settings.inputFiles.resize(1);
        dialog.SetSettings(settings);
        dialog.BuildResultPages();
        QCOMPARE(dialog.Pages->count(), 1);
        QCOMPARE(dialog.HistogramTabs().size(), size_t{1});
        QCOMPARE(dialog.TableGrids().size(), 3);
        settings.inputFiles.clear();
        messages.shown.clear();
        dialog.SetSettings(settings);
        dialog.BuildResultPages();
        QCOMPARE(dialog.Pages->count(), 0);
        QVERIFY(OverviewNoteOf(dialog).startsWith(QStringLiteral("Overview files")));  // still

        // A folder without overview tables (a stopped run) gets no claim that they exist.
        QFile::remove(dir.filePath(QStringLiteral("Overview_Events.txt")));
        QFile::remove(dir.filePath(QStringLiteral("Overview_EventSummary.txt")));
        QFile::remove(dir.filePath(QStringLiteral("Overview_MovingWindowSummary.txt")));
        messages.shown.clear();
        dialog.BuildResultPages();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(OverviewNoteOf(dialog), QString());
    }

    // The viewer is a window of its own: nothing modal blocks the main window; a second
    // showing of the same run brings its viewer forward unchanged, another run gets a viewer
    // of its own, and a closed viewer is used again and holds no pages.
    // Enter in the RAC field finishes the value and keeps the viewer open; elsewhere it
    // presses Close.
    // Numbered runs of two projects: the tabs name the scenario of each file's log and, as the
    // names repeat, the project folder; the tool tip gives the full path.
    void tabCaptionsTellProjectsApart() {
        QTemporaryDir dir;
        EditedSettings settings;
        settings.dataSource = 3;
        settings.outputDirectory = dir.filePath(QStringLiteral("results")).toStdString();
        QStringList inputs;
        for (const QString& project :
             {QStringLiteral("Gewässer_1"), QStringLiteral("Gewässer_2")}) {
            const QString folder = dir.filePath(project + QStringLiteral("/TOXSWA"));
            QVERIFY(QDir().mkpath(folder));
            inputs << folder + QStringLiteral("/3.out");
            WriteBytes(inputs.back(),
                       "* FOCUS  TOXSWA version   : 5.5.3\r\n"
                       "* Run ID                  : 00003\r\n");
            WriteBytes(folder + QStringLiteral("/3.log"), "* log\r\nWaterbody: D1 Ditch\r\n");
            settings.inputFiles.push_back({inputs.back().toStdString(), 10});
        }
        settings.inputFiles.push_back({dir.filePath(QStringLiteral("4.out")).toStdString(), 10});
        TResultDlg dialog(settings);
        dialog.BuildResultPages();
        QCOMPARE(TabCaptions(*dialog.Pages),
                 (QStringList{QStringLiteral("All files"),
                              QStringLiteral("D1 Ditch · Gewässer_1 (segment 10)"),
                              QStringLiteral("D1 Ditch · Gewässer_2 (segment 10)"),
                              QStringLiteral("4 (segment 10)")}));
        QCOMPARE(dialog.Pages->tabToolTip(2), inputs[1]);
    }

    void enterInATextFieldAndEscapeKeepTheViewerOpen() {
        MessageRecorder messages;
        QTemporaryDir dir;
        WriteOverviewFiles(dir);
        EditedSettings settings;
        settings.dataSource = 3;
        settings.outputDirectory = dir.path().toStdString();
        settings.inputFiles = {{"/in/a.out", 1}, {"/in/b.out", 1}};
        TResultDlg dialog(settings);
        dialog.BuildResultPages();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* rac = dialog.findChild<QLineEdit*>(QStringLiteral("RacEdit"));
        QVERIFY(rac != nullptr);
        rac->setFocus();
        QTest::keyClicks(rac, QStringLiteral("2.5"));
        QTest::keyClick(rac, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(rac, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.Pages->setFocus();
        QTest::keyClick(dialog.Pages, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.Pages, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    }

    void viewersAreOrdinaryWindowsOnePerRun() {
        MessageRecorder messages;
        QTemporaryDir dir;
        WriteOverviewFiles(dir);
        QWidget owner;
        owner.show();
        EditedSettings first;
        first.dataSource = 1;
        first.outputDirectory = dir.path().toStdString();
        first.settingsFile = "/runs/first.kvo";
        EditedSettings second = first;
        second.settingsFile = "/runs/second.kvo";
        QVERIFY(SameRun(first, first));
        QVERIFY(!SameRun(first, second));

        TResultDlg* viewer = ShowRunResults(owner, first);
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->isModal());
        QCOMPARE(viewer->windowModality(), Qt::NonModal);
        QVERIFY(viewer->isWindow());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Results - first.kvo"));
        QVERIFY(OverviewNoteOf(*viewer).startsWith(QStringLiteral("Overview files")));
        viewer->OverviewNote->setText(QStringLiteral("shown before"));
        QCOMPARE(ShowRunResults(owner, first), viewer);
        QCOMPARE(OverviewNoteOf(*viewer), QStringLiteral("shown before"));  // not built again

        TResultDlg* other = ShowRunResults(owner, second);
        QVERIFY(other != viewer);
        QVERIFY(viewer->isVisible() && other->isVisible());
        QVERIFY(other->Settings().settingsFile == second.settingsFile);

        viewer->CloseButton->click();
        QVERIFY(!viewer->isVisible());
        QCOMPARE(viewer->Pages->count(), 0);
        EditedSettings third = second;
        third.settingsFile = "/runs/third.kvo";
        QCOMPARE(ShowRunResults(owner, third), viewer);
        QVERIFY(viewer->Settings().settingsFile == third.settingsFile);
        QCOMPARE(owner.findChildren<TResultDlg*>().size(), 2);
    }

    void tableNumbersShowTheUsersSeparator_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("scientific") << "1.285e-01"
                                    << "1,285e-01";
        QTest::newRow("fixed") << "0.958"
                               << "0,958";
        QTest::newRow("threshold key") << "1.000e-03 (zero level)"
                                       << "1,000e-03 (zero level)";
        QTest::newRow("negative") << "-2.5"
                                  << "-2,5";
        QTest::newRow("whole number") << "12"
                                      << "12";
        QTest::newRow("date") << "1985-03-01 10:00:00"
                              << "1985-03-01 10:00:00";
        QTest::newRow("heading") << "No. extrema"
                                 << "No. extrema";
        QTest::newRow("dash") << "-"
                              << "-";
        QTest::newRow("version") << "1.2.0"
                                 << "1.2.0";
    }
    void tableNumbersShowTheUsersSeparator() {
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        QCOMPARE(LocalizedCellText(cell, QLocale(QLocale::German, QLocale::Germany)), shown);
        QCOMPARE(LocalizedCellText(cell, QLocale::c()), cell);
    }

    // Ctrl+C on two rows gives two TAB-separated lines ending in CR LF, on the whole table
    // the titles as well; cutting, deleting and pasting never change the file.
    void copiesSelectionAndLeavesFilesAlone() {
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString eventsFile = dir.filePath(QStringLiteral("s_events.txt"));
        WriteBytes(eventsFile, kEvents);
        EditedSettings settings;
        settings.dataSource = 1;
        settings.outputDirectory = dir.path().toStdString();
        settings.inputFiles = {{"/in/s.con", -1}};
        TResultDlg dialog(settings);
        dialog.BuildResultPages();
        dialog.show();
        TResultGrid& grid = *dialog.TableGrids()[0];
        grid.setFocus();
        grid.selectionModel()->select(
            QItemSelection(grid.model()->index(0, 0), grid.model()->index(1, 3)),
            QItemSelectionModel::Select);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0.1\t1\t1982-03-01\t2.500\r\n"
                                                                   "0.1\t2\t1982-04-01\t\r\n"));
        // The whole table is copied with its titles.
        QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Threshold\tEvent\tStart\tDuration\r\n"
                                "0.1\t1\t1982-03-01\t2.500\r\n"
                                "0.1\t2\t1982-04-01\t\r\n"
                                "0.5\t\t\t\r\n"));
        // Enter moves down a row and leaves the viewer open.
        grid.setCurrentIndex(grid.model()->index(0, 1));
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), grid.model()->index(1, 1));
        QVERIFY(dialog.isVisible());
        QTest::keyClick(&grid, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Delete);
        QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(ReadBytes(eventsFile), kEvents);
    }
};

QTEST_MAIN(ResultDialogTest)
#include "result_dialog_test.moc"
