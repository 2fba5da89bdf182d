/*
 * Builds the window's actions, menus and tool bar, and the two widget trees that fill it. One is a
 * fixed-width left column of settings groups inside a scroll area; the other is a right area
 * holding the input file list and the output folder. Each builder stores the controls it creates
 * in the window's member pointers, which every other method of the window reads, so the builders
 * must run before anything touches those members. The helpers in the unnamed namespace create
 * loose controls that belong to no parent until a layout or group takes them.
 */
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

#include "frontend/engine_start.h"
#include "frontend/input_files.h"
#include "frontend/input_format_rules.h"
#include "frontend/main_window.h"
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

// How the main window is built: its actions, menus, tool bar and the controls of both
// columns, each with the object name that tests and accessibility find it by.
namespace kivo::gui {
namespace {

// The left column's minimum width. The scroll area's width is derived from this value and the
// column's own minimum hint, plus room for a vertical scroll bar.
constexpr int kLeftColumnWidth = 265;

// Both grids keep row 0 as a header row, so the threshold grid offers 50 entry rows and the input
// file grid 49. The writers add rows when the settings hold more entries, but they never remove
// rows.
constexpr int kThresholdRows = 51;
constexpr int kInputFileRows = 50;

// Returns a word-wrapping label without a parent, its text coloured through a style sheet. `color`
// must be a name or value that a style sheet accepts, such as "gray" or "blue".
QLabel* NoteLabel(const QString& text, const QString& color) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    return label;
}

// A group whose controls would become unreadable below their natural height.
void KeepNaturalHeight(QWidget& group) {
    // Only the vertical policy changes. The group's height becomes its size hint, while its
    // horizontal policy stays as the layout set it.
    QSizePolicy policy = group.sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Fixed);
    group.setSizePolicy(policy);
}

QSpinBox* SpinEdit(const QString& name, int minimum, int maximum) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    return spin;
}

QLineEdit* LineEdit(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

// The QButtonGroup is returned through `buttons` and is owned by the group box. Each radio's id is
// its index in `items`, so checkedId() and button(id) map straight to list positions. For example,
// unit id 2 is "Custom". `items` must not be empty, because button(0) is dereferenced.
QGroupBox* RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                      QButtonGroup*& buttons) {
    auto* group = new QGroupBox(caption);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i]);
        layout->addWidget(radio);
        buttons->addButton(radio, i);
    }
    // Checking the first item gives the group a default. The button group is exclusive, so later
    // checks clear it.
    buttons->button(0)->setChecked(true);
    return group;
}

}  // namespace

// Creates each action with the window as parent, then puts the same objects in the menus and in
// the tool bar. Enabling or disabling one action therefore changes both places. The hint text is
// split at '|': "New|Resets all settings to default" gives the tooltip "New" and the status tip
// "Resets all settings to default".
void TMainForm::BuildActions() {
    auto makeAction = [this](const char* name, const QString& caption, const QKeySequence& keys,
                             const QString& hint, QStyle::StandardPixmap icon) {
        auto* action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        const QStringList parts = hint.split(QLatin1Char('|'));
        // An empty hint splits into one empty part, so an empty hint sets neither tip.
        if (!hint.isEmpty()) action->setToolTip(parts.first());
        if (parts.size() > 1) action->setStatusTip(parts[1]);
        return action;
    };
    FileNew = makeAction("FileNew", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N),
                         QStringLiteral("New|Resets all settings to default"), QStyle::SP_FileIcon);
    FileOpen =
        makeAction("FileOpen", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                   QStringLiteral("Open|Opens an existing file"), QStyle::SP_DialogOpenButton);
    FileSave =
        makeAction("FileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
                   QStringLiteral("Save As|Saves the active file"), QStyle::SP_DialogSaveButton);
    FileSaveAs = makeAction("FileSaveAs", QStringLiteral("Save &as..."),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                            QStringLiteral("Save As|Saves the active file with a new name"),
                            QStyle::SP_DialogSaveButton);
    FileExit =
        makeAction("FileExit", QStringLiteral("E&xit"), {},
                   QStringLiteral("Exit|Quits the application"), QStyle::SP_DialogCloseButton);
    AnalysisRun = makeAction("AnalysisRun", QStringLiteral("&Run analysis"),
                             QKeySequence(Qt::CTRL | Qt::Key_R), {}, QStyle::SP_MediaPlay);
    ViewResults = makeAction("ViewResults", QStringLiteral("&View results"), {}, {},
                             QStyle::SP_FileDialogContentsView);
    // View results starts disabled. ShowFinishedRun enables it once a run of this window has
    // ended.
    ViewResults->setEnabled(false);
    ShowAbout = makeAction("ShowAbout", QStringLiteral("&About..."), {}, {},
                           QStyle::SP_MessageBoxInformation);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    // The File menu lists Save As and Exit, but the tool bar below does not.
    fileMenu->addActions({FileNew, FileOpen, FileSave, FileSaveAs});
    fileMenu->addSeparator();
    fileMenu->addAction(FileExit);
    menuBar()->addMenu(QStringLiteral("&Analysis"))->addActions({AnalysisRun, ViewResults});
    menuBar()->addMenu(QStringLiteral("&Info"))->addAction(ShowAbout);

    QToolBar* toolBar = addToolBar(QStringLiteral("ToolBar"));
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addActions({FileNew, FileOpen, FileSave});
    toolBar->addSeparator();
    toolBar->addAction(AnalysisRun);
    // widgetForAction returns the tool button that addAction just created. It is null before that
    // call, so the button is named only after its action is added.
    toolBar->widgetForAction(AnalysisRun)->setObjectName(QStringLiteral("RunButton"));
    toolBar->addSeparator();
    toolBar->addAction(ViewResults);
    toolBar->widgetForAction(ViewResults)->setObjectName(QStringLiteral("ResultsButton"));
}

// The groups keep their natural heights; when the window is lower than they need, the column
// scrolls instead of crushing them.
QWidget* TMainForm::BuildLeftColumn() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("LeftColumn"));
    column->setMinimumWidth(kLeftColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* general = new QGroupBox(QStringLiteral(" General settings "));
    auto* generalLayout = new QGridLayout(general);
    // The list is created before its label, so that setBuddy can give the label's mnemonic key to
    // the list.
    EvaluationPeriodCombo = new QComboBox;
    EvaluationPeriodCombo->setObjectName(QStringLiteral("EvaluationPeriodCombo"));
    EvaluationPeriodCombo->addItems(
        {QStringLiteral("Complete series"), QStringLiteral("User defined period")});
    EvaluationPeriodCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The minimum width is its content width, so the list is never narrower than its longest item.
    EvaluationPeriodCombo->setMinimumWidth(EvaluationPeriodCombo->sizeHint().width());
    auto* periodLabel = new QLabel(QStringLiteral("Evaluation &period:"));
    periodLabel->setBuddy(EvaluationPeriodCombo);
    // Both day fields accept 0 to 999999. ShowSettings relies on this range, since setValue clamps
    // values from the record into it.
    EvaluationPeriodStartSpin = SpinEdit(QStringLiteral("EvaluationPeriodStartSpin"), 0, 999999);
    EvaluationPeriodStartLabel = new QLabel(QStringLiteral("&Start [d]:"));
    EvaluationPeriodStartLabel->setObjectName(QStringLiteral("EvaluationPeriodStartLabel"));
    EvaluationPeriodStartLabel->setBuddy(EvaluationPeriodStartSpin);
    EvaluationPeriodEndSpin = SpinEdit(QStringLiteral("EvaluationPeriodEndSpin"), 0, 999999);
    EvaluationPeriodEndLabel = new QLabel(QStringLiteral("E&nd [d]:"));
    EvaluationPeriodEndLabel->setObjectName(QStringLiteral("EvaluationPeriodEndLabel"));
    EvaluationPeriodEndLabel->setBuddy(EvaluationPeriodEndSpin);
    LOQEdit = LineEdit(QStringLiteral("LOQEdit"));
    // "0" is the text shown for a new window. CollectSettings parses this field as a locale
    // number.
    LOQEdit->setText(QStringLiteral("0"));
    auto* loqLabel = new QLabel(QStringLiteral("Assumed &LOQ:"));
    loqLabel->setBuddy(LOQEdit);
    // The list stands below its label: beside it, its longest item would not fit the column.
    generalLayout->addWidget(periodLabel, 0, 0, 1, 2);
    generalLayout->addWidget(EvaluationPeriodCombo, 1, 0, 1, 2);
    generalLayout->addWidget(EvaluationPeriodStartLabel, 2, 0);
    generalLayout->addWidget(EvaluationPeriodStartSpin, 2, 1);
    generalLayout->addWidget(EvaluationPeriodEndLabel, 3, 0);
    generalLayout->addWidget(EvaluationPeriodEndSpin, 3, 1);
    generalLayout->addWidget(loqLabel, 4, 0);
    generalLayout->addWidget(LOQEdit, 4, 1);
    QLabel* zeroLevelNote =
        NoteLabel(QStringLiteral("(used as \"zero-level\")"), QStringLiteral("gray"));
    // The note stays on one line, aligned right across both grid columns. With wrapping it would
    // break inside the narrow column.
    zeroLevelNote->setWordWrap(false);
    generalLayout->addWidget(zeroLevelNote, 5, 0, 1, 2, Qt::AlignRight);
    // The day fields start disabled, which matches item 0, "Complete series". This call must come
    // after both spins and their labels exist, because it uses them.
    SetPeriodSpinsEnabled(false);
    KeepNaturalHeight(*general);
    layout->addWidget(general);

    auto* thresholds = new QGroupBox(QStringLiteral(" Threshold concentrations "));
    auto* thresholdsLayout = new QVBoxLayout(thresholds);
    thresholdsLayout->addWidget(
        NoteLabel(QStringLiteral("Please enter thresholds using the unit you selected below."),
                  QStringLiteral("blue")));
    ThresholdsGrid = new TAGrid;
    ThresholdsGrid->setObjectName(QStringLiteral("ThresholdsGrid"));
    ThresholdsGrid->setColumnCount(2);
    ThresholdsGrid->setRowCount(kThresholdRows);
    // The fixed first column is not where thresholds go: WriteThresholdsToGrid and
    // CollectThresholds use column 1 only.
    ThresholdsGrid->setFixedRowCount(1);
    ThresholdsGrid->setFixedColCount(1);
    ThresholdsGrid->setEditingAllowed(true);
    ThresholdsGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ThresholdsGrid->setColumnWidth(0, 43);
    ThresholdsGrid->setColumnWidth(1, 153);
    ThresholdsGrid->verticalHeader()->setDefaultSectionSize(18);
    ThresholdsGrid->setMinimumHeight(120);
    // The grid takes the height left over; its own wish for more would make the column scroll
    // at the window's full size.
    ThresholdsGrid->setSizePolicy(ThresholdsGrid->sizePolicy().horizontalPolicy(),
                                  QSizePolicy::Ignored);
    // With stretch 1 inside the group and stretch 1 for the group in the column, the threshold
    // grid takes all height the fixed-height groups leave over.
    thresholdsLayout->addWidget(ThresholdsGrid, 1);
    layout->addWidget(thresholds, 1);

    auto* graphics = new QGroupBox(QStringLiteral("Graphics Settings "));
    auto* graphicsLayout = new QGridLayout(graphics);
    // The unit ids are 0 for mg/L, 1 for µg/L and 2 for Custom. ShowSettings checks button(unitId)
    // for unit ids 0 to 2.
    RadioGroup_Unit = RadioGroup(
        QStringLiteral("RadioGroup_Unit"), QStringLiteral("Unit Selection "),
        {QStringLiteral("mg/L (default)"), QStringLiteral("µg/L"), QStringLiteral("Custom")},
        UnitButtons);
    UnitButtons->setObjectName(QStringLiteral("UnitButtons"));
    Edit_UnitString = LineEdit(QStringLiteral("Edit_UnitString"));
    Edit_UnitString->setText(QStringLiteral("mg/L"));
    // The name and factor fields start disabled, holding the mg/L pair "mg/L" and "1".
    // ApplyUnitChoice changes them when another unit is checked.
    Edit_UnitString->setEnabled(false);
    Edit_convFactor = LineEdit(QStringLiteral("Edit_convFactor"));
    Edit_convFactor->setText(QStringLiteral("1"));
    Edit_convFactor->setEnabled(false);
    graphicsLayout->addWidget(RadioGroup_Unit, 0, 0, 1, 2);
    graphicsLayout->addWidget(new QLabel(QStringLiteral("Unit Name")), 1, 0);
    graphicsLayout->addWidget(Edit_UnitString, 1, 1);
    graphicsLayout->addWidget(new QLabel(QStringLiteral("Conversion Factor")), 2, 0);
    graphicsLayout->addWidget(Edit_convFactor, 2, 1);
    KeepNaturalHeight(*graphics);
    layout->addWidget(graphics);

    auto* misc = new QGroupBox(QStringLiteral(" Miscellaneous settings "));
    auto* miscLayout = new QGridLayout(misc);
    // The percentile takes 1..99 and the window size 1..9999 days. Both start at their minimum of
    // 1.
    UserDefinedPercentileSpin = SpinEdit(QStringLiteral("UserDefinedPercentileSpin"), 1, 99);
    UserDefinedWindowSizeSpin = SpinEdit(QStringLiteral("UserDefinedWindowSizeSpin"), 1, 9999);
    miscLayout->addWidget(new QLabel(QStringLiteral("User defined percentile:")), 0, 0);
    miscLayout->addWidget(UserDefinedPercentileSpin, 0, 1);
    miscLayout->addWidget(new QLabel(QStringLiteral("User defined window size [d]:")), 1, 0);
    miscLayout->addWidget(UserDefinedWindowSizeSpin, 1, 1);
    KeepNaturalHeight(*misc);
    layout->addWidget(misc);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("LeftColumnScroll"));
    scroll->setWidget(column);
    // A resizable widget lets the column stretch to the viewport's height when it fits, and that
    // extra height reaches the threshold grid.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no focus of its own, the scroll area is skipped by Tab, and focus goes straight to the
    // controls inside it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's width is reserved in advance, so the column is never narrowed when the
    // vertical bar appears. For example, with a 265-pixel column and a 16-pixel bar, the area is
    // 281 pixels wide.
    scroll->setFixedWidth(std::max(kLeftColumnWidth, column->minimumSizeHint().width()) +
                          scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return scroll;
}

// Builds the file group, which takes all spare height, above the output folder group at its
// natural height. The caller places the returned widget.
QWidget* TMainForm::BuildRightArea() {
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* files = new QGroupBox(QStringLiteral(" Files selected for analysis "));
    auto* filesLayout = new QVBoxLayout(files);
    ComboBox_ModeSelect = new QComboBox;
    ComboBox_ModeSelect->setObjectName(QStringLiteral("ComboBox_ModeSelect"));
    ComboBox_ModeSelect->addItems(ModeCaptions());
    filesLayout->addWidget(ComboBox_ModeSelect);
    filesLayout->addWidget(NoteLabel(
        QStringLiteral("Highest concentrations are observed in the last segment (i.e. pond: "
                       "segment 1, ditch: segment 10, stream: segment 20)"),
        QStringLiteral("gray")));
    auto* substanceRow = new QHBoxLayout;
    ComboBox_Substance = new QComboBox;
    ComboBox_Substance->setObjectName(QStringLiteral("ComboBox_Substance"));
    // The substance list is editable, so a name can be typed. For output-file sources,
    // ShowInputSide replaces the list's items with the saved selection.
    ComboBox_Substance->setEditable(true);
    // Narrow enough that label, list and time option fit side by side at the minimum width.
    ComboBox_Substance->setMinimumWidth(150);
    substanceRow->addWidget(new QLabel(QStringLiteral("Substance selection")));
    substanceRow->addWidget(ComboBox_Substance);
    RadioGroup_Hour = RadioGroup(
        QStringLiteral("RadioGroup_Hour"), QStringLiteral("Time "),
        {QStringLiteral("Full hour (default)"), QStringLiteral("Half hour")}, HourButtons);
    HourButtons->setObjectName(QStringLiteral("HourButtons"));
    substanceRow->addWidget(RadioGroup_Hour);
    substanceRow->addStretch(1);
    filesLayout->addLayout(substanceRow);

    InputFileGrid = new TAGrid;
    InputFileGrid->setObjectName(QStringLiteral("InputFileGrid"));
    // Column 0 holds paths and column 1 holds segments. ShowInputSide reduces the grid to one
    // column for data sources whose files have no segment.
    InputFileGrid->setColumnCount(2);
    InputFileGrid->setRowCount(kInputFileRows);
    InputFileGrid->setFixedRowCount(1);
    InputFileGrid->setEditingAllowed(true);
    // A long path keeps its end, the file name, in view.
    InputFileGrid->setWordWrap(false);
    InputFileGrid->setTextElideMode(Qt::ElideMiddle);
    InputFileGrid->setColumnWidth(0, 497);
    InputFileGrid->setColumnWidth(1, 64);
    InputFileGrid->verticalHeader()->setDefaultSectionSize(18);
    // Room for a few files on a small screen, where the window's content scrolls instead.
    InputFileGrid->setMinimumHeight(100);
    filesLayout->addWidget(InputFileGrid, 1);

    auto* buttons = new QHBoxLayout;
    AddToxwaFileButton = new QPushButton(QStringLiteral("Add fil&e"));
    AddToxwaFileButton->setObjectName(QStringLiteral("AddToxwaFileButton"));
    DeleteToxwaFileButton = new QPushButton(QStringLiteral("&Delete file"));
    DeleteToxwaFileButton->setObjectName(QStringLiteral("DeleteToxwaFileButton"));
    ClearToxswaFilesButton = new QPushButton(QStringLiteral("&Clear"));
    ClearToxswaFilesButton->setObjectName(QStringLiteral("ClearToxswaFilesButton"));
    buttons->addWidget(AddToxwaFileButton);
    buttons->addWidget(DeleteToxwaFileButton);
    buttons->addWidget(ClearToxswaFilesButton);
    buttons->addStretch(1);
    filesLayout->addLayout(buttons);
    layout->addWidget(files, 1);

    auto* output = new QGroupBox(QStringLiteral(" Output directory "));
    auto* outputLayout = new QHBoxLayout(output);
    OutputDirEdit = LineEdit(QStringLiteral("OutputDirEdit"));
    // The button shows only an icon, so its accessible name gives screen readers the text that a
    // caption would.
    OutputDirSpeed = new QToolButton;
    OutputDirSpeed->setObjectName(QStringLiteral("OutputDirSpeed"));
    OutputDirSpeed->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    OutputDirSpeed->setToolTip(QStringLiteral("Select a folder"));
    OutputDirSpeed->setAccessibleName(QStringLiteral("Select a folder"));
    outputLayout->addWidget(OutputDirEdit, 1);
    outputLayout->addWidget(OutputDirSpeed);
    layout->addWidget(output);
    return area;
}

}  // namespace kivo::gui
