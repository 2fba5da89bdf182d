#pragma once

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kivo::gui {

class TNoticeListener;

/// How far a run is, read from the engine's own "Preprocessing file:" and "Analysing file:"
/// lines: every file listed is converted (TOXSWA sources) and then analysed.
class TRunProgress {
  public:
    /// A run over `fileCount` files; `converted` when each is converted before the analysis.
    TRunProgress(int fileCount, bool converted);

    /// Takes one line of the engine's output.
    void TakeLine(const QString& line);

    /// Steps done of StepCount (a conversion or an analysis of one file is a step).
    int StepsDone() const;
    int StepCount() const;
    /// What the engine does now, e.g. "Analysing file 2 of 3".
    QString Text() const;

  private:
    int fileCount_;
    bool converted_;
    int preprocessingStarted_ = 0;
    bool preprocessingComplete_ = false;
    int analysisStarted_ = 0;
    bool analysisComplete_ = false;
};

/// The error the engine reported: its non-empty lines after the last progress line.
QString EngineErrorText(const QStringList& lines);

/// One line of the engine's output as text: UTF-8 when the line is valid UTF-8, Latin-1
/// otherwise. Paths come as the file system's bytes (UTF-8), unit names as Latin-1.
QString EngineLineText(const QByteArray& line);

/// A window per run: the engine's program path, its output as it comes, how far the run is,
/// how it ended, and a button that stops the run. The engine runs as a child process of this
/// window without input, so it never waits for a key; its completion notice comes to this
/// run's own listener.
class TConsoleWindow : public QWidget {
    Q_OBJECT

  public:
    /// A window for a run of the settings file `settingsFile` over `fileCount` input files.
    TConsoleWindow(const QString& settingsFile, int fileCount, bool converted,
                   QWidget* parent = nullptr);
    /// A run still going goes on by itself to its end; its output is no longer read and its
    /// notice goes nowhere.
    ~TConsoleWindow() override;

    /// Starts the engine `program` on the settings file in `workingDirectory`.
    void Start(const QString& program, const QString& workingDirectory);

    /// Ends the engine at once.
    void StopRun();
    /// Ends the engine and waits up to `timeoutMs` for it to be gone.
    void StopRunAndWait(int timeoutMs);
    /// Lets the run finish without the front end: its notice goes nowhere from now on.
    void DetachRun();

    /// The main window that started the run.
    QWidget* Owner() const { return owner_; }
    void SetOwner(QWidget* owner) { owner_ = owner; }
    /// The run's output folder, whose overview tables a complete run names at its end.
    void SetOverviewFolder(const QString& folder) { overviewFolder_ = folder; }

    /// The settings file of the run.
    const QString& SettingsFile() const { return settingsFile_; }
    /// The engine's output lines so far (Latin-1).
    const QStringList& OutputLines() const { return lines_; }
    /// The engine's process.
    QProcess& Process() { return *process_; }
    /// True once the engine has ended.
    bool Finished() const { return finished_; }
    /// True while the engine runs, not stopped, and the front end still follows it.
    bool Running() const;
    /// The socket this run's notice goes to; empty when it goes nowhere.
    QString NoticeSocket() const;

    QPlainTextEdit* Output = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* ProgressLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* CloseButton = nullptr;

  signals:
    /// The engine has ended (also after a stop or a failed start).
    void RunEnded();
    /// The engine's completion notice for this run arrived.
    void NoticeReceived();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ReadOutput();
    void ShowLine(const QString& line);
    void ShowProgress();
    void EngineFinished(int exitCode, QProcess::ExitStatus status);
    void EngineFailedToStart();
    void ShowEnd(const QString& text, bool failed);

    QString settingsFile_;
    QProcess* process_ = nullptr;
    TNoticeListener* noticeListener_ = nullptr;
    QPointer<QWidget> owner_;
    TRunProgress progress_;
    QByteArray pending_;
    QStringList lines_;
    QString overviewFolder_;  // where the run writes its overview tables  // the engine's warnings,
                              // listed again at the end of a complete run
    bool stopped_ = false;
    bool detached_ = false;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace kivo::gui
