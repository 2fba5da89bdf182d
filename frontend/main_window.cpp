#include "frontend/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frontend/core/settings_rules.h"
#include "frontend/engine_start.h"
#include "frontend/input_files.h"
#include "frontend/input_format_rules.h"
#include "frontend/notice_listener.h"
#include "frontend/result_name_check.h"
#include "frontend/run_close_question.h"
#include "frontend/settings_files.h"
#include "frontend/threshold_cells.h"
#include "frontend/viewer/about_box.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/result_windows.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"
#include "frontend/widgets/number_display.h"

namespace kivo::gui {
namespace {

constexpr QSize kPreferredSize(1324, 863);
constexpr QSize kMinimumSize(780, 469);

// True when the focus moved to another control of the window, not to another window or a
// pop-up.
bool LeavesControl(const QEvent& event) {
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// True for a key that types a character (Enter, Backspace and Escape included); arrows,
// Delete and the focus keys Tab and Backtab type none.
bool TypesCharacter(const QKeyEvent& event) {
    const int key = event.key();
    return !event.text().isEmpty() && key != Qt::Key_Tab && key != Qt::Key_Backtab &&
           key != Qt::Key_Delete;
}

// The window's content in a scroll area: on a small or strongly scaled screen the content
// keeps the size its controls need and scrolls as a whole, instead of controls being squeezed
// over each other.
QScrollArea* ScrollingAsAWhole(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ContentScroll"));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    BuildActions();
    auto* central = new QWidget;
    auto* columns = new QHBoxLayout(central);
    columns->addWidget(BuildLeftColumn());
    columns->addWidget(BuildRightArea(), 1);
    setCentralWidget(ScrollingAsAWhole(central));
    statusBar();
    PlaceOnScreen();
    aboutBox_ = new TAboutBox(this);
    resultViewer_ = new TResultDlg(settings_, this);
    noticeListener_ = new TNoticeListener(this);
    connect(this, &QWidget::windowTitleChanged, noticeListener_, &TNoticeListener::Listen);
    // Queued: the viewer must not be built inside the socket's own handler.
    connect(noticeListener_, &TNoticeListener::NoticeReceived, this, &TMainForm::RunFinished,
            Qt::QueuedConnection);
    ConnectHandlers();
    thresholdCheck_ = new TThresholdCellCheck(*ThresholdsGrid, this);
    inputFileGroup_ = new TInputFileGroup(
        *this,
        {ComboBox_ModeSelect, ComboBox_Substance, RadioGroup_Hour, HourButtons, InputFileGrid,
         AddToxwaFileButton, DeleteToxwaFileButton, ClearToxswaFilesButton, OutputDirEdit},
        this);
    ShowInitialSettings();
    touched_ = false;  // setting the window up is no edit
}

TMainForm::~TMainForm() = default;

QString TMainForm::AddFileDefaultExtension() const {
    return inputFileGroup_->AddFileDefaultExtension();
}

QString TMainForm::AddFileFilter() const {
    return inputFileGroup_->AddFileFilter();
}

// Fits the window into the screen's free area: on a small or strongly scaled screen the
// preferred size would push the title bar, menu and tool bar off the screen.
void TMainForm::PlaceOnScreen() {
    PlaceOnPrimaryScreen(*this, kPreferredSize, kMinimumSize);
}

void TMainForm::ConnectHandlers() {
    connect(FileNew, &QAction::triggered, this, &TMainForm::StartNewSettings);
    connect(FileOpen, &QAction::triggered, this, &TMainForm::ChooseSettingsFileToOpen);
    connect(FileSave, &QAction::triggered, this, &TMainForm::SaveSettings);
    connect(FileSaveAs, &QAction::triggered, this, &TMainForm::SaveSettingsAs);
    connect(FileExit, &QAction::triggered, this, &QWidget::close);
    connect(AnalysisRun, &QAction::triggered, this, &TMainForm::StartRun);
    connect(ViewResults, &QAction::triggered, this, &TMainForm::ViewResultsOfSettings);
    connect(ShowAbout, &QAction::triggered, this, &TMainForm::ShowAboutBox);

    connect(EvaluationPeriodCombo, &QComboBox::activated, this, &TMainForm::ApplyPeriodChoice);
    // A spin also finishes editing when another window or a message box takes the focus; only
    // a move to another control of this window leaves it.
    connect(EvaluationPeriodStartSpin, &QSpinBox::editingFinished, this, [this] {
        if (isActiveWindow() && QApplication::activePopupWidget() == nullptr &&
            !LeftAsCommitted(EvaluationPeriodStartSpin, EvaluationPeriodStartSpin->text())) {
            KeepPeriodEndAfterStart();
        }
    });
    connect(EvaluationPeriodEndSpin, &QSpinBox::editingFinished, this, [this] {
        if (isActiveWindow() && QApplication::activePopupWidget() == nullptr &&
            !LeftAsCommitted(EvaluationPeriodEndSpin, EvaluationPeriodEndSpin->text())) {
            KeepPeriodStartBeforeEnd();
        }
    });
    for (QSpinBox* spin : {EvaluationPeriodStartSpin, EvaluationPeriodEndSpin,
                           UserDefinedPercentileSpin, UserDefinedWindowSizeSpin}) {
        // Typed keys reach the spin's text field first.
        spin->installEventFilter(this);
        if (QLineEdit* text = spin->findChild<QLineEdit*>()) text->installEventFilter(this);
    }
    // Every change of the text: the spin reports new values, its edit field also a typed text
    // that is no number yet.
    for (QSpinBox* spin : {UserDefinedPercentileSpin, UserDefinedWindowSizeSpin}) {
        connect(spin, &QSpinBox::textChanged, this, &TMainForm::MarkUnsaved);
        connect(spin->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
                &TMainForm::MarkUnsaved);
    }
    connect(LOQEdit, &QLineEdit::textChanged, this, &TMainForm::MarkUnsaved);
    connect(OutputDirEdit, &QLineEdit::textChanged, this, &TMainForm::MarkUnsaved);
    OutputDirEdit->installEventFilter(this);
    InputFileGrid->installEventFilter(this);
    connect(OutputDirSpeed, &QToolButton::clicked, this, &TMainForm::ChooseOutputDirectory);

    // Only keys that change a cell count as an edit: moving around or a bare Alt keeps the
    // settings saved.
    ThresholdsGrid->setKeyDownHandler([this](TAGrid& grid, int key, Qt::KeyboardModifiers mods) {
        if (KeyEditsCells(grid, key, mods, EscapeRule::WhileEditing)) MarkUnsaved();
        HandleGridKeys(grid, key, mods, EscapeRule::WhileEditing, thresholdEscapeText_);
    });
    InputFileGrid->setKeyDownHandler([this](TAGrid& grid, int key, Qt::KeyboardModifiers mods) {
        if (KeyEditsCells(grid, key, mods, EscapeRule::None)) MarkUnsaved();
        HandleGridKeys(grid, key, mods, EscapeRule::None, QString());
    });

    connect(UnitButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) ApplyUnitChoice();
    });
    connect(Edit_UnitString, &QLineEdit::textChanged, this, [this](const QString& text) {
        settings_.unitName = text.toStdString();
        MarkUnsaved();
    });
    // Leaving the edit runs the factor rule even when its text is unchanged, and Enter does not.
    Edit_convFactor->installEventFilter(this);
    connect(HourButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) settings_.hourIndex = id;
    });
    connect(ComboBox_ModeSelect, &QComboBox::activated, this, &TMainForm::ApplyModeChoice);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    const bool spinKey = qobject_cast<QSpinBox*>(watched) != nullptr ||
                         qobject_cast<QSpinBox*>(watched->parent()) != nullptr;
    if (event->type() == QEvent::KeyPress && spinKey) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (TypesCharacter(*keyEvent)) MarkUnsaved();
        const int key = keyEvent->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    if (event->type() == QEvent::Resize && watched == InputFileGrid) FitFileNameColumn();
    if (event->type() == QEvent::FocusIn && LeavesControl(*event)) committedField_ = nullptr;
    // A disabled edit is not left: the unit rule disables it while the factor rule runs.
    if (event->type() == QEvent::FocusOut && watched == Edit_convFactor && LeavesControl(*event) &&
        Edit_convFactor->isEnabled() &&
        !LeftAsCommitted(Edit_convFactor, Edit_convFactor->text())) {
        TakeConversionFactor();
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == OutputDirEdit) {
        ChooseOutputDirectory();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::ShowInitialSettings() {
    settings_.startDirectory = QDir::currentPath().toStdString();
    ThresholdsGrid->setCellText(0, 1, QStringLiteral("Threshold concentration"));
    for (int row = 1; row < ThresholdsGrid->rowCount(); ++row) {
        ThresholdsGrid->setCellText(row, 0, QString::number(row));
    }
    ResetSettings();
    ShowSettings();
    settings_.settingsSaved = true;
    settings_.unitId = 0;
    settings_.unitName = "mg/L";
    settings_.unitFactor = 1.0f;
    ApplyModeChoice();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitFileNameColumn();
}

// The TOXSWA .out modes leave room for the segment column; every other mode gives the file
// name column nearly the whole width.
void TMainForm::FitFileNameColumn() {
    const int margin = IsToxswaOutSource(settings_.dataSource) ? 87 : 23;
    InputFileGrid->setColumnWidth(0, std::max(64, InputFileGrid->width() - margin));
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (QuerySaveChanges() && EndRunsBeforeClosing(this, RunningRunsOf(*this), RunStopWait::Yes)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TMainForm::MarkUnsaved() {
    settings_.settingsSaved = false;
    touched_ = true;
}

void TMainForm::SetPeriodSpinsEnabled(bool enabled) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{EvaluationPeriodStartLabel, EvaluationPeriodStartSpin,
                                         EvaluationPeriodEndLabel, EvaluationPeriodEndSpin}) {
        widget->setEnabled(enabled);
    }
}

// Concentration files have no segment: the list then has the file name column only, so
// that copying, pasting and collecting see no segment either.
void TMainForm::SetInputGridColumnCount(int columns) {
    InputFileGrid->setColumnCount(columns);
    InputFileGrid->setCellText(0, 0, QStringLiteral("Filename"));
    if (columns > 1) {
        InputFileGrid->setCellText(0, 1, QStringLiteral("Segment"));
        InputFileGrid->setColumnWidth(1, 64);
    }
}

void TMainForm::ApplyPeriodChoice() {
    MarkUnsaved();
    SetPeriodSpinsEnabled(EvaluationPeriodCombo->currentIndex() == 1);
}

void TMainForm::KeepPeriodEndAfterStart() {
    const PeriodDays period = AfterPeriodStartEdited(
        {EvaluationPeriodStartSpin->value(), EvaluationPeriodEndSpin->value()});
    EvaluationPeriodEndSpin->setValue(period.end);
    MarkUnsaved();
}

void TMainForm::KeepPeriodStartBeforeEnd() {
    const PeriodDays period = AfterPeriodEndEdited(
        {EvaluationPeriodStartSpin->value(), EvaluationPeriodEndSpin->value()});
    EvaluationPeriodStartSpin->setValue(period.start);
    MarkUnsaved();
}

void TMainForm::ApplyUnitChoice() {
    // The record follows the control, so that a settings file without unit lines keeps the
    // unit shown.
    if (!ChooseUnit(settings_, UnitButtons->checkedId())) {
        MarkUnsaved();
        return;
    }
    const bool custom = settings_.unitId == 2;
    // The edit is disabled before its text changes: the factor rule runs on leaving an
    // enabled edit only.
    Edit_convFactor->setEnabled(custom);
    Edit_convFactor->setText(custom ? GeneralText(settings_.unitFactor, 2)
                                    : QString::fromLatin1(settings_.unitId == 1 ? "1000" : "1"));
    Edit_UnitString->setEnabled(custom);
    Edit_UnitString->setText(QString::fromStdString(settings_.unitName));
    MarkUnsaved();
}

void TMainForm::TakeConversionFactor() {
    if (const std::optional<float> factor = ParseUnitFactor(Edit_convFactor->text())) {
        settings_.unitFactor = *factor;
    } else {
        ShowSettingsMessage(this, InvalidConversionFactorMessage());
        UnitButtons->button(0)->setChecked(true);
    }
    MarkUnsaved();
}

void TMainForm::ChooseOutputDirectory() {
    const QStringList chosen = ShowFileDialog(this, FileDialogKind::Folder,
                                              {QStringLiteral("Select a folder:"),
                                               {},
                                               {},
                                               QString::fromStdString(settings_.outputDirectory)});
    if (chosen.isEmpty()) return;
    const QString folder = QDir::toNativeSeparators(chosen.first());
    settings_.outputDirectory = folder.toStdString();
    OutputDirEdit->setText(folder);
    MarkUnsaved();
}

void TMainForm::ApplyModeChoice() {
    inputFileGroup_->ApplyModeChoice();
}

void TMainForm::StartRun() {
    if (!CollectSettings()) return;
    const QStringList clashes = ResultNameClashLines(settings_.inputFiles, settings_.dataSource);
    if (!clashes.isEmpty()) {
        ShowError(this, RunBlockedByClashesText(clashes));
        return;
    }
    if (ShowSettingsProblem(this, UnsavedRunProblem(settings_))) return;
    // The viewer shows the run with the settings it was started with, also when they are
    // edited while it runs.
    StartAnalysisRun(*this, settings_, [this, ran = settings_] { ShowFinishedRun(ran); });
}

void TMainForm::ViewResultsOfSettings() {
    // A stopped or failed run may have written nothing: the viewer shows only what exists.
    if (ExistingResultTables(settings_).isEmpty()) {
        ShowInformation(this, QStringLiteral("The output folder '") +
                                  QString::fromStdString(settings_.outputDirectory) +
                                  QStringLiteral("' holds no result tables of the listed input "
                                                 "files."));
        return;
    }
    ShowResults();
}

void TMainForm::ShowResults() {
    resultViewer_ = ShowRunResults(*this, settings_);
}

void TMainForm::RunFinished() {
    ShowFinishedRun(settings_);
}

void TMainForm::ShowFinishedRun(const EditedSettings& ran) {
    ViewResults->setEnabled(true);
    resultViewer_ = ShowRunResults(*this, ran);
}

void TMainForm::ShowAboutBox() {
    aboutBox_->exec();
}

}  // namespace kivo::gui
