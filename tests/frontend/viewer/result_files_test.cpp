/*
 * Tests how the viewer finds the result tables of the listed input files and decides from them
 * whether results can be viewed. It also covers the note that reports which overview files exist
 * and the main window's View results action, which follows both. ResultTablePaths gives each
 * entry's table paths. WriteTables creates some of them, and the checks then count what
 * ExistingResultTables and HasResultTables report. The last two tests drive TMainForm through a
 * saved settings file and through the View results action, with messages recorded instead of
 * shown.
 */
#include "frontend/viewer/result_files.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "frontend/core/edited_settings.h"
#include "frontend/main_window.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

// Settings of two .cwa entries whose results go to `outputDirectory`.
EditedSettings TwoEntries(const QString& outputDirectory) {
    EditedSettings settings;
    // Data source 0 with .cwa inputs. The segments 1 and 10 become part of the table names, as
    // _seg1 and _seg10.
    settings.dataSource = 0;
    settings.outputDirectory = outputDirectory.toStdString();
    settings.inputFiles = {{"/in/a.cwa", 1}, {"/in/b.cwa", 10}};
    return settings;
}

// Creates the first `count` of an entry's table paths, each holding only a title line. The checks
// depend only on whether a file exists, not on what it contains, and `count` must stay within the
// paths the entry has.
void WriteTables(const EditedSettings& settings, int entry, int count = 3) {
    const QStringList tables = ResultTablePaths(settings, entry);
    for (int i = 0; i < count; ++i) WriteBytes(tables[i], "Threshold\tEvent\n");
}

}  // namespace

class ResultFilesTest : public QObject {
    Q_OBJECT

  private slots:
    // Sets an English (United States) default locale for every test in this class.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void tablesOfEveryEntryMakeResultsViewable_data() {
        QTest::addColumn<int>("firstTables");
        QTest::addColumn<int>("secondTables");
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("viewable");
        // `existing` counts the tables found over both entries. Only all six make the results
        // viewable, so a run stopped after or within an entry is not.
        QTest::newRow("none") << 0 << 0 << 0 << false;
        QTest::newRow("stopped after the first entry") << 3 << 0 << 3 << false;
        QTest::newRow("stopped within the second") << 3 << 1 << 4 << false;
        QTest::newRow("complete") << 3 << 3 << 6 << true;
    }

    void tablesOfEveryEntryMakeResultsViewable() {
        QFETCH(int, firstTables);
        QFETCH(int, secondTables);
        QTemporaryDir dir;
        const EditedSettings settings = TwoEntries(dir.path());
        // Entry 1's first path is its events table, named from the input's base name and segment:
        // b.cwa with segment 10 gives b_seg10_events.txt in the output folder.
        QCOMPARE(ResultTablePaths(settings, 1).first(),
                 dir.path() + QDir::separator() + QStringLiteral("b_seg10_events.txt"));
        WriteTables(settings, 0, firstTables);
        WriteTables(settings, 1, secondTables);
        QTEST(static_cast<int>(ExistingResultTables(settings).size()), "existing");
        QTEST(HasResultTables(settings), "viewable");
    }

    void noEntriesOrNoFolderAreNotViewable() {
        QTemporaryDir dir;
        EditedSettings settings = TwoEntries(dir.path());
        WriteTables(settings, 0);
        WriteTables(settings, 1);
        // Results are not viewable with an empty output folder or with an empty input list, even
        // though every table file is on disk.
        settings.outputDirectory.clear();
        QVERIFY(!HasResultTables(settings));
        settings.outputDirectory = dir.path().toStdString();
        settings.inputFiles.clear();
        QVERIFY(!HasResultTables(settings));
    }

    void overviewNoteSaysWhatExists() {
        QTemporaryDir dir;
        // An empty folder and an empty path both give an empty note.
        QCOMPARE(OverviewFilesNote(dir.path()), QString());
        QCOMPARE(OverviewFilesNote(QString()), QString());
        WriteBytes(dir.filePath(QStringLiteral("Overview_Events.txt")), "x");
        QCOMPARE(ExistingOverviewFiles(dir.path()),
                 QStringList{QStringLiteral("Overview_Events.txt")});
        // With only some overview files present, the note ends by listing the ones found after
        // "only:".
        QVERIFY(
            OverviewFilesNote(dir.path()).endsWith(QStringLiteral("only:\nOverview_Events.txt")));
        WriteBytes(dir.filePath(QStringLiteral("Overview_EventSummary.txt")), "x");
        WriteBytes(dir.filePath(QStringLiteral("Overview_MovingWindowSummary.txt")), "x");
        QCOMPARE(OverviewFilesNote(dir.path()),
                 QStringLiteral("Overview files (\"Overview_*.txt\"), which contain the results\n"
                                "of all runs in one table, were created in the output folder."));
    }

    // Open enables View results when the output folder holds the listed files' tables.
    void openEnablesViewResultsForExistingTables() {
        MessageRecorder messages;
        QTemporaryDir dir;
        TMainForm window;
        MakeCollectable(window, dir);
        const QString settingsFile = dir.filePath(QStringLiteral("run.kvo"));
        QVERIFY(SaveWindowSettings(window, settingsFile));

        TMainForm opened;
        // This first opening happens before any table exists, so the action is disabled. A new
        // window that reopens the same file after the tables are written finds them and enables
        // it.
        opened.OpenSettingsFile(settingsFile);
        QVERIFY(!Control<QAction>(opened, "ViewResults")->isEnabled());
        WriteTables(opened.Settings(), 0);
        TMainForm reopened;
        reopened.OpenSettingsFile(settingsFile);
        QVERIFY(Control<QAction>(reopened, "ViewResults")->isEnabled());
        QVERIFY(messages.shown.isEmpty());
    }

    // After a run stopped before any table was written, View results claims nothing.
    void viewResultsWithoutTablesShowsNoViewer() {
        MessageRecorder messages;
        QTemporaryDir dir;
        // Modal dialogs are shown without blocking so the test can go on; the handler is cleared
        // at the end so other tests are not affected.
        SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
        TMainForm window;
        MakeCollectable(window, dir);
        QVERIFY(window.CollectSettings());
        // The action is enabled by hand, although no tables exist, to reach the case where it is
        // triggered anyway.
        Control<QAction>(window, "ViewResults")->setEnabled(true);
        Control<QAction>(window, "ViewResults")->trigger();
        // No viewer is shown; instead a single message names the output folder.
        QVERIFY(!window.ResultViewer()->isVisible());
        QCOMPARE(
            messages.Texts(),
            QStringList{QStringLiteral("The output folder '") + dir.path() +
                        QStringLiteral("' holds no result tables of the listed input files.")});
        SetModalShowHandler({});
    }
};

QTEST_MAIN(ResultFilesTest)
#include "result_files_test.moc"
