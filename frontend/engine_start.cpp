#include "frontend/engine_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "frontend/console_window.h"
#include "frontend/edited_settings.h"
#include "frontend/message_boxes.h"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace kivo::gui {

QString EngineProgramName() {
#if defined(_WIN32)
    return QStringLiteral("KIVO.exe");
#else
    return QStringLiteral("KIVO");
#endif
}

QString FindEngineProgram(const QString& startDirectory, const QString& programDirectory) {
    for (const QString& directory : {startDirectory, programDirectory}) {
        const QFileInfo program(QDir(directory).filePath(EngineProgramName()));
        if (!directory.isEmpty() && program.isFile() && program.isExecutable()) {
            return program.absoluteFilePath();
        }
    }
    return {};
}

void StartEngine(QProcess& process, const QString& program, const QString& settingsFile,
                 const QString& workingDirectory) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingDirectory);
#if !defined(_WIN32)
    // An engine whose front end has ended writes into a closed pipe: it must go on to the end
    // of its run instead of being killed by the signal.
    process.setChildProcessModifier([] { std::signal(SIGPIPE, SIG_IGN); });
#endif
    process.start(program, {settingsFile});
}

TConsoleWindow* StartAnalysisRun(QWidget& owner, const EditedSettings& settings) {
    const QString program =
        FindEngineProgram(settings.startDirectory, QCoreApplication::applicationDirPath());
    if (program.isEmpty()) {
        ShowError(&owner, QStringLiteral("ERROR. '") + EngineProgramName() +
                              QStringLiteral("' not found!"));
        return nullptr;
    }
    const bool converted = settings.dataSource != 1;
    // A window of its own, not a child of the owner: the modal result viewer blocks the owner
    // and its children, and the console must stay usable then. It goes with the owner.
    auto* console = new TConsoleWindow(settings.settingsFile,
                                       static_cast<int>(settings.inputFiles.size()), converted);
    QObject::connect(&owner, &QObject::destroyed, console, [console] { delete console; });
    console->setAttribute(Qt::WA_QuitOnClose, false);
    console->show();
    console->Start(program, settings.startDirectory);
    return console;
}

}  // namespace kivo::gui
