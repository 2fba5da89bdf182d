#include "frontend/engine_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "common/notice_address.h"
#include "frontend/console_window.h"
#include "frontend/core/edited_settings.h"
#include "frontend/widgets/message_boxes.h"

#if !defined(_WIN32)
#include <csignal>
#endif

namespace kivo::gui {
namespace {

// The engine in `directory`, or empty when there is no runnable one.
QString EngineIn(const QString& directory) {
    const QFileInfo program(QDir(directory).filePath(EngineProgramName()));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

QString CanonicalDirectory(const QString& directory) {
    return directory.isEmpty() ? QString() : QFileInfo(directory).canonicalFilePath();
}

}  // namespace

QString EngineProgramName() {
#if defined(_WIN32)
    return QStringLiteral("KIVO.exe");
#else
    return QStringLiteral("KIVO");
#endif
}

QString FindEngineProgram(const QString& programDirectory, const QString& searchPath,
                          const QStringList& excluded) {
    if (!programDirectory.isEmpty() && QDir::isAbsolutePath(programDirectory)) {
        const QString beside = EngineIn(programDirectory);
        if (!beside.isEmpty()) return beside;
    }
    QStringList excludedCanonical;
    for (const QString& directory : excluded) excludedCanonical << CanonicalDirectory(directory);
    // An empty entry of PATH means the current folder, like ".": relative entries never count.
    for (const QString& directory : searchPath.split(QDir::listSeparator())) {
        if (directory.isEmpty() || !QDir::isAbsolutePath(directory)) continue;
        const QString canonical = CanonicalDirectory(directory);
        if (canonical.isEmpty() || excludedCanonical.contains(canonical)) continue;
        const QString program = EngineIn(directory);
        if (!program.isEmpty()) return program;
    }
    return {};
}

void StartEngine(QProcess& process, const QString& program, const QString& settingsFile,
                 const QString& workingDirectory, const QString& noticeSocket) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingDirectory);
    // No input: the engine then never waits for a key, so every run ends by itself.
    process.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString variable = QString::fromLatin1(NoticeSocketVariable);
    if (noticeSocket.isEmpty()) {
        environment.remove(variable);
    } else {
        environment.insert(variable, noticeSocket);
    }
    process.setProcessEnvironment(environment);
#if !defined(_WIN32)
    // An engine whose front end has ended writes into a closed pipe: it must go on to the end
    // of its run instead of being killed by the signal.
    process.setChildProcessModifier([] { std::signal(SIGPIPE, SIG_IGN); });
#endif
    process.start(program, {settingsFile});
}

TConsoleWindow* StartAnalysisRun(QWidget& owner, const EditedSettings& settings,
                                 const std::function<void()>& onNotice) {
    const QString program =
        FindEngineProgram(QCoreApplication::applicationDirPath(), qEnvironmentVariable("PATH"),
                          {QString::fromStdString(settings.startDirectory), QDir::currentPath()});
    if (program.isEmpty()) {
        ShowError(&owner, QStringLiteral("ERROR. '") + EngineProgramName() +
                              QStringLiteral("' not found!"));
        return nullptr;
    }
    const bool converted = settings.dataSource != conc_data;
    // A window of its own, not a child of the owner: a modal result viewer would block the
    // owner and its children, and the console must stay usable then. It goes with the owner.
    auto* console = new TConsoleWindow(QString::fromStdString(settings.settingsFile),
                                       static_cast<int>(settings.inputFiles.size()), converted);
    console->SetOwner(&owner);
    console->SetOverviewFolder(QString::fromStdString(settings.outputDirectory));
    QObject::connect(&owner, &QObject::destroyed, console, [console] { delete console; });
    // Queued: a modal viewer must not run inside the socket's own handler.
    QObject::connect(console, &TConsoleWindow::NoticeReceived, &owner, onNotice,
                     Qt::QueuedConnection);
    console->setAttribute(Qt::WA_QuitOnClose, false);
    console->show();
    console->Start(program, QString::fromStdString(settings.startDirectory));
    return console;
}

}  // namespace kivo::gui
