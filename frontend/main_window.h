#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "frontend/widgets/edited_settings.h"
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
/// list and the actions that run the engine and show the results.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    /// The record of the settings being edited.
    EditedSettings& Settings() { return settings_; }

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

    void FileNewExecute();
    void FileOpenExecute();
    void FileSaveExecute();
    void FileSaveAsExecute();
    void AnalysisRunExecute();
    /// Opens the settings file `path` as Open does once its dialog has given the path.
    void OpenSettingsFile(const QString& path);
    void ViewResultsExecute();
    /// Shows the result viewer of the current settings' run.
    void ShowResults();
    /// The completion notice of a run started elsewhere: the current settings' run is shown.
    void RunFinished();
    /// A run of this window has ended: View results enabled, the viewer of that run shown.
    void ShowFinishedRun(const EditedSettings& ran);
    /// Shows the About box modally.
    void ShowAboutExecute();

    /// The mode list's rule for its current item (data source, dialog, list emptied).
    void ComboBox_ModeSelectChange();
    void EvaluationPeriodComboSelect();
    void EvaluationPeriodStartSpinExit();
    void EvaluationPeriodEndSpinExit();
    void RadioGroup_UnitClick();
    void Edit_convFactorExit();
    void OutputDirSpeedClick();

    /// The default extension and filter the add-file dialog uses for the current data source.
    QString AddFileDefaultExtension() const { return addFileDefaultExtension_; }
    QString AddFileFilter() const { return addFileFilter_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The input file group works on the window's list, substance names and dialog set-up.
    friend class TInputFileGroup;

    void FormCreate();
    void PlaceOnScreen();
    void FormResize();
    void BuildActions();
    QWidget* BuildLeftColumn();
    QWidget* BuildRightArea();
    void ConnectHandlers();
    void ShowInputSide();
    void ShowInputFiles();
    void ShowThresholds();
    void SetInputGridColumnCount(int columns);
    void WriteInputFilesToGrid();
    void WriteThresholdsToGrid();
    void SetPeriodSpinsEnabled(bool enabled);
    bool CollectInputFiles();
    bool CollectThresholds();
    void MarkUnsaved();
    void RememberCommitted(QObject* field, const QString& text);
    bool LeftAsCommitted(const QObject* field, const QString& text);
    void SetTitleForSettingsFile();
    void ResetWindowState();

    EditedSettings settings_;
    // Something was edited or opened since the window started or was last reset.
    bool touched_ = false;
    QStringList substanceNames_;
    TInputFileGroup* inputFileGroup_ = nullptr;
    QString thresholdEscapeText_;
    QString addFileDefaultExtension_;
    QString addFileFilter_;
    QString lastSaveDialogName_;
    TAboutBox* aboutBox_ = nullptr;
    TNoticeListener* noticeListener_ = nullptr;
    TThresholdCellCheck* thresholdCheck_ = nullptr;
    QPointer<QObject> committedField_;
    QString committedText_;

  public:
    QAction* FileNew = nullptr;
    QAction* FileOpen = nullptr;
    QAction* FileSave = nullptr;
    QAction* FileSaveAs = nullptr;
    QAction* FileExit = nullptr;
    QAction* AnalysisRun = nullptr;
    QAction* ViewResults = nullptr;
    QAction* ShowAbout = nullptr;
    TResultDlg* ResultDlg = nullptr;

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
