#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QTabWidget>
#include <cstdio>
#include <functional>

#include "frontend/console_window.h"
#include "frontend/main_window.h"
#include "frontend/message_boxes.h"
#include "frontend/viewer/about_box.h"
#include "frontend/viewer/result_dialog.h"

namespace {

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

// Runs the event loop until `done` holds; false after two minutes.
bool WaitFor(const std::function<bool()>& done) {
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
    const QString build = QFileInfo(engine).dir().filePath(QStringLiteral(".."));
    if (QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(KIVO_SOURCE_DIR "/examples/run_example.sh"), build}) !=
        0) {
        std::fprintf(stderr, "The example run failed\n");
        return false;
    }
    kivo::gui::SetMessageBoxHandler(
        [](kivo::gui::MessageKind, const QString&, kivo::gui::MessageButtons) {
            return kivo::gui::MessageAnswer::Ok;
        });
    kivo::gui::SetModalShowHandler([](QDialog& dialog) { dialog.show(); });
    kivo::gui::TMainForm mainForm;
    mainForm.OpenSettingsFile(
        QDir(build).absoluteFilePath(QStringLiteral("example-run/example.kvo")));
    mainForm.Settings().startDirectory = QFileInfo(engine).absolutePath();
    mainForm.show();
    mainForm.AnalysisRunExecute();
    kivo::gui::TConsoleWindow* console = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<kivo::gui::TConsoleWindow*>(widget)) console = window;
    }
    if (console == nullptr || !WaitFor([&] { return mainForm.ResultDlg->isVisible(); })) {
        std::fprintf(stderr, "The run from the front end did not finish\n");
        return false;
    }
    console->SendKey();
    if (!WaitFor([&] { return console->Finished(); })) return false;
    bool saved = SaveWidget(*console, directory, QStringLiteral("console_window.png"));
    auto* pages = mainForm.ResultDlg->Pages->widget(0)->findChild<QTabWidget*>();
    const char* names[] = {"result_events.png", "result_event_summary.png",
                           "result_moving_windows.png"};
    for (int page = 0; page < 3; ++page) {
        pages->setCurrentIndex(page);
        saved =
            SaveWidget(*mainForm.ResultDlg, directory, QString::fromLatin1(names[page])) && saved;
    }
    mainForm.ResultDlg->close();
    return saved;
}

}  // namespace

// Renders the windows of the front end into the directory given as the only argument.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KIVO GUI"));
    if (argc != 2) {
        std::fprintf(stderr, "Usage: kivo_screenshots <directory>\n");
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
    const bool runSaved = SaveExampleRun(directory);
    return mainSaved && aboutSaved && runSaved ? 0 : 1;
}
