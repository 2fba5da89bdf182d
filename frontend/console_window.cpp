/*
 * Runs the analysis engine as a child process in a console window, shows its output and tracks its
 * progress. TConsoleWindow starts the engine through StartEngine with the socket of its
 * TNoticeListener. ReadOutput splits standard output into lines and feeds each one both to the
 * text view and to TRunProgress. TRunProgress counts the engine's progress lines into steps and a
 * label. When the process ends, EngineFinished reports the outcome once through ShowEnd. Closing
 * the window can leave a running engine to finish on its own, and a closed window deletes itself
 * once its run has ended.
 */
#include "frontend/console_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "frontend/engine_output_lines.h"
#include "frontend/engine_start.h"
#include "frontend/notice_listener.h"
#include "frontend/run_close_question.h"
#include "frontend/viewer/result_files.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/window_placement.h"

namespace kivo::gui {
namespace {

/// How long a closed window of an ended run still listens for its completion notice.
constexpr int kNoticeGraceMs = 1000;
// These texts must match the engine's progress lines exactly; the engine prints "Analysis
// complete." at the end of a successful run.
const QString kPreprocessingFile = QStringLiteral("Preprocessing file:");
const QString kPreprocessingComplete = QStringLiteral("Preprocessing complete.");
const QString kAnalysingFile = QStringLiteral("Analysing file:");
const QString kAnalysisComplete = QStringLiteral("Analysis complete.");

bool IsProgressLine(const QString& line) {
    return line.startsWith(kPreprocessingFile) || line == kPreprocessingComplete ||
           line.startsWith(kAnalysingFile) || line == kAnalysisComplete;
}

// The console's size where the screen has room, and the least it shrinks to.
constexpr QSize kPreferredSize(760, 440);
constexpr QSize kMinimumSize(400, 220);

}  // namespace

TRunProgress::TRunProgress(int fileCount, bool converted)
    : fileCount_(std::max(fileCount, 0)), converted_(converted) {}

void TRunProgress::TakeLine(const QString& line) {
    if (line.startsWith(kPreprocessingFile)) {
        ++preprocessingStarted_;
    } else if (line == kPreprocessingComplete) {
        preprocessingComplete_ = true;
    } else if (line.startsWith(kAnalysingFile)) {
        ++analysisStarted_;
    } else if (line == kAnalysisComplete) {
        analysisComplete_ = true;
    }
}

int TRunProgress::StepCount() const {
    // A converted run has two steps per file, a conversion and an analysis: 3 files give 6 steps.
    return converted_ ? 2 * fileCount_ : fileCount_;
}

// A file's step is done once the engine names the next file or the end of its phase.
int TRunProgress::StepsDone() const {
    int converted = 0;
    // With 3 files, two "Preprocessing file:" lines mean one conversion is done; once analysis
    // starts, all 3 count as converted.
    if (converted_) {
        converted = preprocessingComplete_ || analysisStarted_ > 0
                        ? fileCount_
                        : std::max(preprocessingStarted_ - 1, 0);
    }
    const int analysed = analysisComplete_ ? fileCount_ : std::max(analysisStarted_ - 1, 0);
    // Both parts are clamped, so surplus progress lines never push the value past StepCount.
    return std::min(converted + std::min(analysed, fileCount_), StepCount());
}

QString TRunProgress::Text() const {
    // Later phases are checked first, so the label shows the furthest phase reached.
    if (analysisComplete_) {
        return fileCount_ == 1 ? QStringLiteral("The file is analysed")
                               : QStringLiteral("All %1 files analysed").arg(fileCount_);
    }
    if (analysisStarted_ > 0) {
        return QStringLiteral("Analysing file %1 of %2").arg(analysisStarted_).arg(fileCount_);
    }
    if (preprocessingComplete_) {
        return fileCount_ == 1 ? QStringLiteral("The file is converted")
                               : QStringLiteral("All %1 files converted").arg(fileCount_);
    }
    if (preprocessingStarted_ > 0) {
        return QStringLiteral("Converting file %1 of %2")
            .arg(preprocessingStarted_)
            .arg(fileCount_);
    }
    return QStringLiteral("Reading the settings");
}

QString EngineLineText(const QByteArray& line) {
    // The stateless decoder keeps no partial character between calls, so each line is decoded on
    // its own. A line that is not valid UTF-8 is read as Latin-1 instead.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(line);
    return utf8.hasError() ? QString::fromLatin1(line) : text;
}

QString EngineErrorText(const QStringList& lines) {
    QStringList error;
    for (const QString& line : lines) {
        // Each progress line clears what was gathered, so the error text is the non-blank lines
        // after the last progress line.
        if (IsProgressLine(line)) {
            error.clear();
        } else if (!line.trimmed().isEmpty()) {
            error << line;
        }
    }
    return error.join(QLatin1Char('\n'));
}

TConsoleWindow::TConsoleWindow(const QString& settingsFile, int fileCount, bool converted,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), settingsFile_(settingsFile), progress_(fileCount, converted) {
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(QStringLiteral("KIVO - ") + FileNameWithoutDirectory(settingsFile));
    Output = new QPlainTextEdit;
    Output->setObjectName(QStringLiteral("Output"));
    Output->setReadOnly(true);
    Output->setLineWrapMode(QPlainTextEdit::NoWrap);
    Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ProgressLabel = new QLabel;
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setFormat(QStringLiteral("%v of %m steps"));
    StatusLabel = new QLabel(QStringLiteral("Running ..."));
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StopButton = new QPushButton(QStringLiteral("&Stop run"));
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setToolTip(QStringLiteral("Ends the engine now"));
    CloseButton = new QPushButton(QStringLiteral("&Close"));
    CloseButton->setObjectName(QStringLiteral("CloseButton"));

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(ProgressLabel);
    progressRow->addWidget(ProgressBar, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    buttons->addWidget(StopButton);
    buttons->addWidget(CloseButton);
    // Giving the layout this window as parent also reparents every widget added to it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Output, 1);
    layout->addLayout(progressRow);
    layout->addLayout(buttons);
    // Placed as the other windows are: its frame stays inside the screen's free area.
    PlaceOnPrimaryScreen(*this, kPreferredSize, kMinimumSize);

    noticeListener_ = new TNoticeListener(this);
    connect(noticeListener_, &TNoticeListener::NoticeReceived, this,
            &TConsoleWindow::NoticeReceived);
    process_ = new QProcess(this);
    connect(process_, &QProcess::readyReadStandardOutput, this, &TConsoleWindow::ReadOutput);
    connect(process_, &QProcess::finished, this, &TConsoleWindow::EngineFinished);
    // Only a failure to start ends the run here; other process errors are not handled in this
    // handler.
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) EngineFailedToStart();
    });
    connect(StopButton, &QPushButton::clicked, this, &TConsoleWindow::StopRun);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    ShowProgress();
}

TConsoleWindow::~TConsoleWindow() {
    // A window whose run has ended needs nothing more; its process object is deleted with it.
    if (process_->state() == QProcess::NotRunning) return;
    // A process object ends its program when it is destroyed: this run is left to finish on
    // its own instead (the engine ignores the broken pipe), and the object goes with it.
    noticeListener_->Close();
    process_->disconnect(this);
    process_->closeReadChannel(QProcess::StandardOutput);
    // Without a parent the process object outlives the window until its finished signal deletes
    // it.
    process_->setParent(nullptr);
    connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
}

void TConsoleWindow::Start(const QString& program, const QString& workingDirectory) {
    Output->appendPlainText(QStringLiteral("Engine: ") + QDir::toNativeSeparators(program));
    // Without a socket of its own the notice goes to the window titled after the settings.
    noticeListener_->ListenForRun();
    StartEngine(*process_, program, settingsFile_, workingDirectory, NoticeSocket());
}

void TConsoleWindow::StopRun() {
    if (process_->state() == QProcess::NotRunning) return;
    // stopped_ is set before kill so that EngineFinished reports a stop, not a crash.
    stopped_ = true;
    StatusLabel->setText(QStringLiteral("Stopping ..."));
    process_->kill();
}

void TConsoleWindow::StopRunAndWait(int timeoutMs) {
    StopRun();
    // The wait lasts at most timeoutMs, so the engine may still be running when this returns.
    if (process_->state() != QProcess::NotRunning) process_->waitForFinished(timeoutMs);
}

void TConsoleWindow::DetachRun() {
    // The engine keeps running, but Running reports false from now on and the window no longer
    // listens for the notice.
    detached_ = true;
    noticeListener_->Close();
}

bool TConsoleWindow::Running() const {
    // A run that is stopping or let go no longer counts as running, so closing the window asks
    // nothing further.
    return process_->state() != QProcess::NotRunning && !detached_ && !stopped_;
}

QString TConsoleWindow::NoticeSocket() const {
    return noticeListener_->SocketPath();
}

void TConsoleWindow::ReadOutput() {
    pending_.append(process_->readAllStandardOutput());
    qsizetype start = 0;
    // Only complete lines are shown; bytes after the last newline stay in pending_ for the next
    // call.
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        QByteArray line = pending_.mid(start, end - start);
        // Lines ending in CR LF and in LF alone are handled alike.
        if (line.endsWith('\r')) line.chop(1);
        ShowLine(EngineLineText(line));
        start = end + 1;
    }
    pending_.remove(0, start);
    ShowProgress();
}

void TConsoleWindow::ShowLine(const QString& line) {
    lines_ << line;
    progress_.TakeLine(line);
    if (const std::optional<QString> shown = ShownEngineLine(line)) Output->appendPlainText(*shown);
}

void TConsoleWindow::ShowProgress() {
    // The maximum is at least 1, so a run with no files does not turn the bar into a busy
    // indicator.
    ProgressBar->setMaximum(std::max(progress_.StepCount(), 1));
    ProgressBar->setValue(progress_.StepsDone());
    ProgressLabel->setText(progress_.Text());
}

void TConsoleWindow::EngineFinished(int exitCode, QProcess::ExitStatus status) {
    // Output still unread is taken in first, and a last line without a newline is shown as well.
    ReadOutput();
    if (!pending_.isEmpty()) ShowLine(EngineLineText(pending_));
    pending_.clear();
    ShowProgress();
    // A stop is checked before the exit status because a killed engine also ends as a crash.
    if (stopped_) {
        ShowEnd(QStringLiteral("Run stopped. The files written so far are kept."), true);
    } else if (status == QProcess::CrashExit) {
        ShowEnd(QStringLiteral("The engine ended abnormally."), true);
    } else if (exitCode == 0) {
        const std::vector<EngineWarning> warnings = EngineWarnings(lines_);
        for (const QString& summary : WarningSummaryLines(warnings)) {
            Output->appendPlainText(summary);
        }
        // When OverviewFilesNote gives nothing, no line is added.
        const QString overviewNote = OverviewFilesNote(overviewFolder_);
        if (!overviewNote.isEmpty()) Output->appendPlainText(overviewNote);
        ShowEnd(CompleteRunStatus(static_cast<int>(warnings.size())), false);
    } else {
        // The error text is whatever the engine printed after its last progress line.
        ShowEnd(QStringLiteral("Run ended with an error (exit code %1):\n").arg(exitCode) +
                    EngineErrorText(lines_),
                true);
    }
}

void TConsoleWindow::EngineFailedToStart() {
    ShowEnd(QStringLiteral("The engine could not be started: ") + process_->errorString(), true);
}

void TConsoleWindow::ShowEnd(const QString& text, bool failed) {
    // Only the first end is reported, so a failed start and a later finished signal never both
    // update the window.
    if (finished_) return;
    finished_ = true;
    StatusLabel->setText(text);
    StatusLabel->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
    StopButton->setEnabled(false);
    CloseButton->setDefault(true);
    emit RunEnded();
    // A window the user already closed is deleted once its run ends.
    if (closed_) deleteLater();
}

void TConsoleWindow::closeEvent(QCloseEvent* event) {
    // A running engine is only ended or let go with the user's consent; if the user refuses, the
    // window stays open.
    if (Running() && !EndRunsBeforeClosing(this, {this}, RunStopWait::No)) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
    // A stopped run goes once the engine has ended; a run let go goes on without the window.
    if (detached_) {
        // A detached window is deleted at once; a window still waiting for its run is deleted
        // later in ShowEnd.
        deleteLater();
    } else if (finished_) {
        // A run that has just ended may have its completion notice still on the way (the
        // question about the run goes away as the engine ends): the hidden window waits for it.
        QTimer::singleShot(kNoticeGraceMs, this, &QObject::deleteLater);
    }
}

}  // namespace kivo::gui
