#include <QApplication>
#include <exception>

#include "frontend/command_line.h"
#include "frontend/main_window.h"
#include "frontend/report/report_export.h"
#include "frontend/report_job.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/kivo_logo.h"
#include "frontend/viewer/splash_screen.h"
#include "frontend/widgets/message_boxes.h"
#include "kivo_version.h"

int main(int argc, char** argv) {
    using kivo::gui::GuiCommandLine;
    // --help and --version are answered before any window exists, so they need no display.
    const GuiCommandLine early =
        kivo::gui::ParseGuiCommandLine(kivo::gui::CommandLineArguments(argc, argv));
    // So are the problems of a --report command line.
    if (early.action == GuiCommandLine::Action::ShowText ||
        (early.reportAsked && early.action == GuiCommandLine::Action::Fail))
        return kivo::gui::FinishCommandLine(early);
    // The report needs no display: it draws on the offscreen platform, under Slurm too.
    if (early.action == GuiCommandLine::Action::Report) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        kivo::report::KeepToolkitNotesOffStandardError();
        QGuiApplication application(argc, argv);
        return kivo::report::RunReportFromCommandLine(early);
    }
    QApplication application(argc, argv);
    // Parsed again without the toolkit's own options (-platform, -style ...).
    const GuiCommandLine commandLine = kivo::gui::ParseGuiCommandLine(QApplication::arguments());
    if (commandLine.action != GuiCommandLine::Action::Start) {
        return kivo::gui::FinishCommandLine(commandLine);
    }
    // Named before the first window: X11 takes its window class from the first window, and
    // the desktop entry finds its running windows by that class and by the desktop file name.
    QApplication::setApplicationName(QStringLiteral("KIVO GUI"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(KIVO_APP_ID));
    QApplication::setWindowIcon(kivo::gui::KivoApplicationIcon());
    kivo::gui::SetReportExporter(kivo::report::ExportReportFromViewer);
    kivo::gui::TSplashScreenBox* splash = kivo::gui::ShowSplashScreen();
    kivo::gui::TMainForm mainForm;
    kivo::gui::CloseSplashAfterFirstShow(splash, &mainForm);
    mainForm.show();
    kivo::gui::OpenSettingsFileFromCommandLine(mainForm, commandLine.settingsFile);
    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        kivo::gui::ShowError(nullptr, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        kivo::gui::ShowError(nullptr, QString());
    }
    return 1;
}
