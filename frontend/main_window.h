#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "frontend/core/edited_settings.h"
#include "frontend/input_file_host.h"
#include "frontend/widgets/window_placement.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kivo::gui {

class TInputFileGroup;
class TAboutBox;
class TAGrid;
class TNoticeListener;
class TResultDlg;
class TThresholdCellCheck;

/// The main window: every analysis setting in one screen, the file actions, the input file
/// list and the actions that run the engine and show the results. Its controls are its own;
/// each has an object name by which tests and accessibility tools find it.
class TMainForm : public QMainWindow, private InputFileHost {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    /// The record of the settings being edited.
    EditedSettings& Settings() override { return settings_; }

    /// Copies the record into the controls.
    void ShowSettings();
    /// Takes over the value being typed into the focused control as leaving it would, and the
    /// text of an open grid cell editor; false when the control's leave rule rejected the value
    /// (the user has seen its message). CollectSettings and the close question run it first.
    bool CommitEditInProgress();
    /// Commits the edit in progress, then reads the controls into the record and checks them;
    /// false after one message.
    bool CollectSettings();

    /// Sets the defaults of New and shows them.
    void ResetSettings();
    /// Reads the file named by the record into it; false when a message was shown.
    bool LoadSettingsFile();
    /// Writes the record to `target`, asking for a name when it is empty or "Noname.kvo".
    bool SaveSettingsFile(const QString& target);
    /// True when the caller may go on: settings saved, not to be saved, or saved now.
    bool QuerySaveChanges();

    /// New: resets the settings, after asking when the window holds something.
    void StartNewSettings();
    /// Open: asks for a settings file (after the save question) and opens it.
    void ChooseSettingsFileToOpen();
    /// Save: collects the settings and writes them to their file.
    void SaveSettings();
    /// Save As: collects the settings and writes them to a file the user names.
    void SaveSettingsAs();
    /// Run analysis: collects the settings and starts the engine on the saved file.
    void StartRun();
    /// Opens the settings file `path` as Open does once its dialog has given the path.
    void OpenSettingsFile(const QString& path);
    /// View results: shows the viewer when the output folder holds result tables.
    void ViewResultsOfSettings();
    /// Shows the result viewer of the current settings' run.
    void ShowResults();
    /// The completion notice of a run started elsewhere: the current settings' run is shown.
    void RunFinished();
    /// A run of this window has ended: View results enabled, the viewer of that run shown.
    void ShowFinishedRun(const EditedSettings& ran);
    /// Shows the About box modally.
    void ShowAboutBox();
    /// The result viewer last shown, if any.
    TResultDlg* ResultViewer() const { return resultViewer_; }

    /// The mode list's rule for its current item (data source, dialog, list emptied).
    void ApplyModeChoice();
    /// The period list's rule: the day fields are enabled for a user-defined period.
    void ApplyPeriodChoice();
    /// Leaving the start day: the end day moves up to a start beyond it.
    void KeepPeriodEndAfterStart();
    /// Leaving the end day: the start day moves down to an end before it.
    void KeepPeriodStartBeforeEnd();
    /// The unit rule for the checked unit: its name and factor, the custom fields enabled.
    void ApplyUnitChoice();
    /// Leaving the conversion factor: takes a number, or returns to mg/L after a message.
    void TakeConversionFactor();
    /// Asks for the output folder.
    void ChooseOutputDirectory();

    /// The default extension and filter the add-file dialog uses for the current data source.
    QString AddFileDefaultExtension() const;
    QString AddFileFilter() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowInitialSettings();
    void PlaceOnScreen();
    void FitFileNameColumn() override;
    void BuildActions();
    QWidget* BuildLeftColumn();
    QWidget* BuildRightArea();
    void ConnectHandlers();
    void ShowInputSide();
    void SetInputGridColumnCount(int columns) override;
    void WriteInputFilesToGrid();
    void WriteThresholdsToGrid();
    void SetPeriodSpinsEnabled(bool enabled);
    bool CollectInputFiles();
    bool CollectThresholds();
    void MarkUnsaved() override;
    void RememberCommitted(QObject* field, const QString& text);
    bool LeftAsCommitted(const QObject* field, const QString& text);
    void SetTitleForSettingsFile();
    void ResetWindowState();

    EditedSettings settings_;
    // Something was edited or opened since the window started or was last reset.
    bool touched_ = false;
    TInputFileGroup* inputFileGroup_ = nullptr;
    QString thresholdEscapeText_;
    QString lastSaveDialogName_;
    TAboutBox* aboutBox_ = nullptr;
    TNoticeListener* noticeListener_ = nullptr;
    TThresholdCellCheck* thresholdCheck_ = nullptr;
    QPointer<QObject> committedField_;
    QString committedText_;
    TResultDlg* resultViewer_ = nullptr;

    QAction* FileNew = nullptr;
    QAction* FileOpen = nullptr;
    QAction* FileSave = nullptr;
    QAction* FileSaveAs = nullptr;
    QAction* FileExit = nullptr;
    QAction* AnalysisRun = nullptr;
    QAction* ViewResults = nullptr;
    QAction* ShowAbout = nullptr;

    QComboBox* EvaluationPeriodCombo = nullptr;
    QLabel* EvaluationPeriodStartLabel = nullptr;
    QSpinBox* EvaluationPeriodStartSpin = nullptr;
    QLabel* EvaluationPeriodEndLabel = nullptr;
    QSpinBox* EvaluationPeriodEndSpin = nullptr;
    QLineEdit* LOQEdit = nullptr;
    TAGrid* ThresholdsGrid = nullptr;
    QGroupBox* RadioGroup_Unit = nullptr;
    QButtonGroup* UnitButtons = nullptr;
    QLineEdit* Edit_UnitString = nullptr;
    QLineEdit* Edit_convFactor = nullptr;
    QSpinBox* UserDefinedPercentileSpin = nullptr;
    QSpinBox* UserDefinedWindowSizeSpin = nullptr;
    QComboBox* ComboBox_ModeSelect = nullptr;
    QComboBox* ComboBox_Substance = nullptr;
    QGroupBox* RadioGroup_Hour = nullptr;
    QButtonGroup* HourButtons = nullptr;
    TAGrid* InputFileGrid = nullptr;
    QPushButton* AddToxwaFileButton = nullptr;
    QPushButton* DeleteToxwaFileButton = nullptr;
    QPushButton* ClearToxswaFilesButton = nullptr;
    QLineEdit* OutputDirEdit = nullptr;
    QToolButton* OutputDirSpeed = nullptr;
};

}  // namespace kivo::gui
