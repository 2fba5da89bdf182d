/*
 * Renders front-end windows into PNG files in a given directory: the empty main window, the About
 * box, the main window with generated TOXSWA 5.5.3 files, the console and viewer pages after the
 * example run, and, with a second argument, the graph, histogram and overview pages. Callback
 * handlers for file dialogs, message boxes and modal dialogs stand in for the user, so no window
 * waits for input. Every step prints what it wrote or why it failed and returns false on failure.
 * main runs all steps even after a failure, and its exit code reflects all of them together.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <functional>
#include <memory>

#include "common/settings_format.h"
#include "frontend/console_window.h"
#include "frontend/main_window.h"
#include "frontend/settings_files.h"
#include "frontend/viewer/about_box.h"
#include "frontend/viewer/distributions_page.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/result_grid.h"
#include "frontend/viewer/result_models.h"
#include "frontend/widgets/control_lookup.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/message_boxes.h"

namespace {

// Shows the widget and processes pending events so that it is laid out and painted before grab()
// copies it. The written path goes to stdout and any failure goes to stderr.
bool SaveWidget(QWidget& widget, const QDir& directory, const QString& fileName) {
    widget.show();
    QApplication::processEvents();
    const QString path = directory.filePath(fileName);
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

/// Writes a small TOXSWA 5.5.3 .out file with the substances CMPA and METB.
bool WriteToxswa553File(const QString& path, int segments) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray text =
        "* ------------------------------------------------------------------\r\n\r\n"
        "* Results of the TOXSWA model\r\n"
        "* FOCUS  TOXSWA version   : 5.5.3\r\n"
        "* TOXSWA model version    : 3.3.6\r\n";
    // Seven filler comment lines complete the header before the data records.
    for (int line = 5; line < 12; ++line) text += "* header line\r\n";
    // 48 hours make two days, with three records per hour, one for each variable. For example,
    // hour 30 gives the time "1.2500", right-justified to 10 characters, and the date
    // "01-Jan-1982-06h00".
    for (int hour = 0; hour < 48; ++hour) {
        for (const char* variable : {"ConLiqWatLay_CMPA", "ConLiqWatLay_METB", "CntSedTgt_CMPA"}) {
            text += QByteArray::number(hour / 24.0, 'f', 4).rightJustified(10) + "  " +
                    QByteArray("01-Jan-1982-") +
                    QByteArray::number(hour % 24).rightJustified(2, '0') + "h00  " +
                    QByteArray(variable).leftJustified(18);
            // Each segment adds one value column, and every value is 0.100000E-02.
            for (int segment = 0; segment < segments; ++segment) text += "  0.100000E-02";
            text += "\r\n";
        }
    }
    // A short write counts as failure.
    return file.write(text) == text.size();
}

/// The main window after three TOXSWA 5.5.3 files were added in the automatic mode.
bool SaveWindowWithToxswaFiles(const QDir& directory) {
    QDir input(directory.filePath(QStringLiteral("toxswa_553")));
    // mkpath(".") creates the subdirectory and any missing parents; it also succeeds when they
    // already exist.
    if (!input.mkpath(QStringLiteral("."))) return false;
    const QStringList files = {input.absoluteFilePath(QStringLiteral("D1_ditch.out")),
                               input.absoluteFilePath(QStringLiteral("D2_ditch.out")),
                               input.absoluteFilePath(QStringLiteral("R1_stream.out"))};
    for (const QString& file : files) {
        // The stream file gets 20 segments and the ditch files get 10.
        if (!WriteToxswa553File(file, file.contains(QStringLiteral("stream")) ? 20 : 10))
            return false;
    }
    // While this handler is set, the add button gets the three paths without a dialog. It captures
    // the local list by reference and is reset at the next step, so it never outlives the list.
    kivo::gui::SetFileDialogHandler(
        [&files](kivo::gui::FileDialogKind, const kivo::gui::FileDialogRequest&) { return files; });
    kivo::gui::TMainForm mainForm;
    Control<QPushButton>(mainForm, "AddToxwaFileButton")->click();
    kivo::gui::SetFileDialogHandler({});
    // The list holds two names and selects none; the picture shows the first one chosen.
    Control<QComboBox>(mainForm, "ComboBox_Substance")->setCurrentIndex(0);
    return SaveWidget(mainForm, directory, QStringLiteral("main_window_toxswa_553.png"));
}

/// The settings of a settings file as the front end holds them; false when it does not read.
bool LoadSettings(const QString& path, kivo::gui::EditedSettings& settings) {
    QFile file(path);
    // Any message from the reader counts as failure, and settings are changed only after a read
    // without messages. Reading starts from the front-end dialect's start values, so keys the file
    // omits keep those defaults.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::string text = file.readAll().toStdString();
    kivo::SettingsFileValues values = kivo::SettingsStartValues(kivo::SettingsDialect::FrontEnd);
    const std::string messages = kivo::ReadSettingsText(text, kivo::SettingsDialect::FrontEnd,
                                                        values, kivo::gui::FrontEndFileSystem());
    if (!messages.empty()) return false;
    kivo::gui::TakeSettingsFileValues(values, settings);
    return true;
}

/// The graph (events above the second threshold shaded) and the event duration histogram
/// of the first input file of an engine run, each in a tab of its own.
bool SaveResultPages(const QString& settingsPath, const QDir& directory) {
    using namespace kivo::gui;
    EditedSettings settings;
    // The pages show input file 0, so a run without input files is refused.
    if (!LoadSettings(settingsPath, settings) || settings.inputFiles.empty()) {
        std::fprintf(stderr, "Cannot read the example run %s\n", qPrintable(settingsPath));
        return false;
    }
    // The main window names the two fixed units itself; the file names only a custom one.
    if (settings.unitId == 0) settings.unitName = "mg/L";
    if (settings.unitId == 1) settings.unitName = "µg/L";
    // The base path of the result files of input file 0; ReadSeriesResults reads it in the file
    // system's encoding.
    const QString base = ResultFileBase(settings, 0);
    QTabWidget tabs;
    tabs.resize(1100, 620);
    const auto results = std::make_shared<const kivo::SeriesResults>(
        kivo::ReadSeriesResults(QFile::encodeName(base).toStdString()));
    if (!results->events.ok()) {
        std::fprintf(stderr, "%s\n", results->events.error->Text().c_str());
        return false;
    }
    auto* events = new TResultGrid;
    // The aliasing shared_ptr points at the events table but shares ownership of the whole
    // SeriesResults, which keeps the table alive as long as the model holds it.
    events->showTable(new SeriesTableModel<kivo::EventRecord>(
        std::shared_ptr<const kivo::EventsTable>(results, &results->events.table), events));
    tabs.addTab(events, QStringLiteral("         Events          "));
    auto* graph = new QWidget;
    tabs.addTab(graph, QStringLiteral("      Graphical output      "));
    if (!BuildGraphPage(graph, settings, 0, base, SeriesReading::Now)) return false;
    // Index 1 selects the second threshold as the shading level.
    graph->findChild<QComboBox*>(QStringLiteral("ShadeLevelSelector"))->setCurrentIndex(1);
    graph->findChild<QCheckBox*>(QStringLiteral("ShadeEventsCheck"))->setChecked(true);
    auto* distributions = new QWidget;
    tabs.addTab(distributions, QStringLiteral(" Parameter distributions "));
    THistogramTabs histograms;
    BuildDistributionsPage(
        distributions, std::shared_ptr<const kivo::EventsTable>(results, &results->events.table),
        settings, histograms);
    tabs.setCurrentWidget(graph);
    // The graph is saved first. Because graphSaved comes last in the return expression, the
    // histogram picture is still written when the graph picture failed.
    const bool graphSaved = SaveWidget(tabs, directory, QStringLiteral("graph_page.png"));
    tabs.setCurrentWidget(distributions);
    return SaveWidget(tabs, directory, QStringLiteral("distributions_page.png")) && graphSaved;
}

// Runs the event loop until `done` holds; false after two minutes.
bool WaitFor(const std::function<bool()>& done) {
    // 120000 ms is the two-minute limit; each pass handles events for at most 50 ms, so the
    // condition is tested again at short intervals.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs the bundled example from the main window as a user would and renders the console
// window after the finished run and the viewer's three table pages of the first input file.
bool SaveExampleRun(const QDir& directory) {
    const QString engine = QStringLiteral(KIVO_ENGINE_PROGRAM);
    // The build directory is the parent of the engine's directory. The script gets it as its
    // argument and writes example-run/example.kvo there.
    const QString build = QFileInfo(engine).dir().filePath(QStringLiteral(".."));
    if (QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(KIVO_SOURCE_DIR "/examples/run_example.sh"), build}) !=
        0) {
        std::fprintf(stderr, "The example run failed\n");
        return false;
    }
    // Every message box is answered with Ok, and dialogs that would open modally are only shown,
    // so the run and the viewer proceed without a user.
    kivo::gui::SetMessageBoxHandler(
        [](kivo::gui::MessageKind, const QString&, kivo::gui::MessageButtons) {
            return kivo::gui::MessageAnswer::Ok;
        });
    kivo::gui::SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
    kivo::gui::TMainForm mainForm;
    mainForm.OpenSettingsFile(
        QDir(build).absoluteFilePath(QStringLiteral("example-run/example.kvo")));
    mainForm.show();
    mainForm.StartRun();
    kivo::gui::TConsoleWindow* console = nullptr;
    // The console window is found among the top-level widgets; if there are several, the last one
    // wins.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<kivo::gui::TConsoleWindow*>(widget)) console = window;
    }
    // The run counts as done once the result viewer is visible. The console is then awaited
    // separately until it reports that it has finished.
    if (console == nullptr || !WaitFor([&] { return mainForm.ResultViewer()->isVisible(); })) {
        std::fprintf(stderr, "The run from the front end did not finish\n");
        return false;
    }
    if (!WaitFor([&] { return console->Finished(); })) return false;
    bool saved = SaveWidget(*console, directory, QStringLiteral("console_window.png"));
    // The "All files" page comes first; the pictures show the first input file's tables.
    mainForm.ResultViewer()->Pages->setCurrentIndex(1);
    auto* pages = mainForm.ResultViewer()->Pages->widget(1)->findChild<QTabWidget*>();
    const char* names[] = {"result_events.png", "result_event_summary.png",
                           "result_moving_windows.png"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        // saved comes last in the expression, so every picture is written even after an earlier
        // failure.
        saved = SaveWidget(*mainForm.ResultViewer(), directory, QString::fromLatin1(names[page])) &&
                saved;
    }
    mainForm.ResultViewer()->close();
    return saved;
}

/// Runs the engine on the example scenarios and three more (D3, D4 pond, D6, R3) and renders
/// the viewer's "All files" page: the events per file above 1 µg/L, most events first, and the
/// window profile of the Max TWAC with a RAC line.
bool SaveOverviewPages(const QDir& directory) {
    using namespace kivo::gui;
    const QString engine = QStringLiteral(KIVO_ENGINE_PROGRAM);
    // The run directory sits beside the engine's directory and is removed first, so results of an
    // earlier run cannot mix in.
    QDir run(QFileInfo(engine).dir().filePath(QStringLiteral("../overview-run")));
    run.removeRecursively();
    const QString input = run.filePath(QStringLiteral("input"));
    const QString results = run.filePath(QStringLiteral("results"));
    // The Python generator writes TOXSWA 5.5.3 .out files for six scenarios under the input
    // directory.
    if (!QDir().mkpath(results) ||
        QProcess::execute(
            QStringLiteral("python3"),
            {QStringLiteral(KIVO_SOURCE_DIR "/examples/generate_toxswa_example.py"), input,
             QStringLiteral("--formats"), QStringLiteral("out553"), QStringLiteral("--scenarios"),
             QStringLiteral("D1"), QStringLiteral("R1"), QStringLiteral("D3"), QStringLiteral("D4"),
             QStringLiteral("D6"), QStringLiteral("R3")}) != 0) {
        std::fprintf(stderr, "Cannot generate the overview example\n");
        return false;
    }
    // A settings file with three thresholds, a percentile and a window size. The lines end in CR
    // LF like the file written at WriteToxswa553File.
    QByteArray text =
        "#                               KIVO SETTINGS FILE\r\n"
        "  DATA_SOURCE: toxswa_out_data_553\r\n"
        "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n"
        "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E+00\r\n"
        "  THRESHOLD_CONCENTRATION_LEVEL: 5.000E+00\r\n"
        "  USER_DEFINED_PERCENTILE: 95\r\n"
        "  USER_DEFINED_WINDOW_SIZE: 56\r\n";
    for (const char* file :
         {"D1_ditch", "R1_stream", "D3_ditch", "D4_pond", "D6_ditch", "R3_stream"}) {
        // Stream files are given segment 20 and the others segment 10, matching the segment counts
        // of the generated files named above.
        const bool stream = QByteArray(file).endsWith("stream");
        text += "  INPUT_FILE: " + QFile::encodeName(input) + "/toxswa_553/" + file +
                ".out, segment=" + (stream ? "20" : "10") + "\r\n";
    }
    // Paths are written in the file system's encoding and the unit name in Latin-1, as the front
    // end reads them.
    text += "  OUTPUT_DIRECTORY: " + QFile::encodeName(results) +
            "\r\n  SUBSTANCE_SELECTION: CMPA\r\n  HOUR_SELECTION: FULL\r\n  UNIT_ID: 1\r\n"
            "  UNIT_NAME: \xb5g/L\r\n  UNIT_FACTOR: 1000\r\n";
    const QString settingsPath = run.filePath(QStringLiteral("overview.kvo"));
    QFile settingsFile(settingsPath);
    if (!settingsFile.open(QIODevice::WriteOnly) || settingsFile.write(text) != text.size()) {
        return false;
    }
    settingsFile.close();
    QProcess analysis;
    analysis.setWorkingDirectory(run.path());
    analysis.start(engine, {settingsPath});
    // Closing the write channel gives the engine end of input at once. 300000 ms allows five
    // minutes before the run counts as failed.
    analysis.closeWriteChannel();
    if (!analysis.waitForFinished(300000) || analysis.exitCode() != 0) {
        std::fprintf(stderr, "The overview example run failed\n");
        return false;
    }
    EditedSettings settings;
    if (!LoadSettings(settingsPath, settings)) return false;
    // UNIT_ID 1 is a fixed unit whose name the main window supplies itself, so the name is set
    // here as SaveResultPages does.
    settings.unitName = "µg/L";
    SetMessageBoxHandler(
        [](MessageKind, const QString&, MessageButtons) { return MessageAnswer::Ok; });
    TResultDlg dialog(settings);
    dialog.resize(1100, 640);
    dialog.BuildResultPages();
    auto* page = qobject_cast<TOverviewPage*>(dialog.Pages->widget(0));
    // Page 0 is the overview; it loads after BuildResultPages returns, so the pictures wait until
    // isLoaded() holds.
    if (page == nullptr || !WaitFor([page] { return page->isLoaded(); })) return false;
    // This filter shows the events above the 1 µg/L threshold; column 4 is then sorted descending.
    page->ThresholdFilter->setCurrentText(QStringLiteral("1.000e+00"));
    page->EventsPerFileGrid->sortByColumn(4, Qt::DescendingOrder);
    page->Tabs->setCurrentIndex(1);
    bool saved = SaveWidget(dialog, directory, QStringLiteral("overview_page.png"));
    // The second picture shows filter entry 0, a RAC of 20 in the user's number notation, and tab
    // 0.
    page->ThresholdFilter->setCurrentIndex(0);
    page->RacEdit->setText(QLocale().toString(20.0));
    page->Tabs->setCurrentIndex(0);
    saved = SaveWidget(dialog, directory, QStringLiteral("window_profile.png")) && saved;
    // The handler is reset only here, after both pictures are written.
    SetMessageBoxHandler({});
    return saved;
}

}  // namespace

// Renders the windows of the front end into the directory given as the first argument; with
// the settings file of an engine run as second argument also its graph and histogram pages.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIVO GUI"));
    // A wrong argument count exits with 2; any failed step exits with 1.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: kivo_screenshots <directory> [<settings file of a run>]\n");
        return 2;
    }
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "Cannot create %s\n", argv[1]);
        return 1;
    }
    kivo::gui::TMainForm mainForm;
    const bool mainSaved = SaveWidget(mainForm, directory, QStringLiteral("main_window.png"));
    kivo::gui::TAboutBox aboutBox;
    const bool aboutSaved = SaveWidget(aboutBox, directory, QStringLiteral("about_box.png"));
    const bool filesSaved = SaveWindowWithToxswaFiles(directory);
    // Without a third argument, both the result pages and the overview pages are skipped and count
    // as saved.
    const bool pagesSaved = argc < 3 || SaveResultPages(QString::fromLocal8Bit(argv[2]), directory);
    const bool runSaved = SaveExampleRun(directory);
    const bool overviewSaved = argc < 3 || SaveOverviewPages(directory);
    return mainSaved && aboutSaved && filesSaved && pagesSaved && runSaved && overviewSaved ? 0 : 1;
}
