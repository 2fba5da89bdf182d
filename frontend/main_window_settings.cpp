/*
 * Moves the edited record into the controls and back. ShowSettings writes every field from
 * settings_, and ShowInputSide adapts the file list to the data source. CollectSettings first
 * commits the edit in progress, then reads and checks the fields in a fixed order and stops at the
 * first failure after one message. Fields stored before that failure stay changed in settings_.
 * CommitEditInProgress shares committedField_ and committedText_ with the leave handlers, so a
 * value already taken is not checked again when its control is left.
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

#include "frontend/core/settings_rules.h"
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

// The main window's settings in its controls: shown from the edited record and collected
// back from the controls with the check of each field.
namespace kivo::gui {
namespace {

// The number of digits used for the scientific text of the LOQ and of each threshold.
constexpr int kScientificDigits = 5;

// Filters are written as caption|pattern pairs. ShowInputSide uses the first one for
// toxswa_out_data and the second one for every other output-file source.
constexpr const char* kFilterOut443 =
    "TOXSWA 4.4.3 concentration file (*.out)|*.out|All files (*.*)|*.*";
constexpr const char* kFilterOut553 =
    "TOXSWA 5.5.3 concentration file (*.out)|*.out|All files (*.*)|*.*";

// The value of a spin edit as its text gives it: a text that is no whole number reads as the
// minimum, which the spin then shows.
int SpinEditValue(QSpinBox& spin) {
    // The spin's text is parsed rather than read through value(), so text typed but not yet
    // interpreted counts. For example, "abc" in the percentile spin reads as 1, and the spin is
    // reset to show 1.
    if (const std::optional<int> typed = ParseSegmentNumber(spin.text())) return *typed;
    spin.setValue(spin.minimum());
    return spin.minimum();
}

}  // namespace

// Picks one of three layouts from settings_.dataSource: .cwa files with two columns, .out files
// with two columns and the substance and time options, or .con files with a single column. Each
// branch sets the add-file dialog's extension and filter, the column count and which options are
// enabled.
void TMainForm::ShowInputSide() {
    const int source = settings_.dataSource;
    if (source == toxswa_data) {
        inputFileGroup_->SetAddFileDialog(QStringLiteral("cwa"), QString::fromLatin1(kFilterCwa));
        SetInputGridColumnCount(2);
        RadioGroup_Hour->setEnabled(false);
        ComboBox_Substance->setEnabled(false);
    } else if (IsToxswaOutSource(source)) {
        inputFileGroup_->SetAddFileDialog(
            QStringLiteral("out"),
            QString::fromLatin1(source == toxswa_out_data ? kFilterOut443 : kFilterOut553));
        SetInputGridColumnCount(2);
        ComboBox_Substance->clear();
        ComboBox_Substance->addItem(QString::fromStdString(settings_.substanceSelection));
        ComboBox_Substance->setCurrentIndex(0);
        ComboBox_Substance->setEnabled(true);
        RadioGroup_Hour->setEnabled(TimeOptionApplies(source));
        // Any hourIndex other than 1 shows the full-hour choice.
        HourButtons->button(settings_.hourIndex == 1 ? 1 : 0)->setChecked(true);
    } else {
        inputFileGroup_->SetAddFileDialog(QStringLiteral("con"), QString::fromLatin1(kFilterCon));
        ComboBox_Substance->setEnabled(false);
        SetInputGridColumnCount(1);
        RadioGroup_Hour->setEnabled(false);
    }
    // The list's format is shown only when the list holds files.
    if (!settings_.inputFiles.empty()) inputFileGroup_->ShowListFormat(source);
}

// File i goes to row i+1, below the header. The grid grows to the number of files plus one and
// never shrinks; for example, 60 files give 61 rows. Stale cells are cleared first.
void TMainForm::WriteInputFilesToGrid() {
    ClearGridCells(*InputFileGrid);
    const int needed = static_cast<int>(settings_.inputFiles.size()) + 1;
    if (InputFileGrid->rowCount() < needed) InputFileGrid->setRowCount(needed);
    for (std::size_t i = 0; i < settings_.inputFiles.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        InputFileGrid->setCellText(row, 0,
                                   QString::fromStdString(settings_.inputFiles[i].fileName));
        InputFileGrid->setCellText(row, 1, QString::number(settings_.inputFiles[i].segment));
    }
}

void TMainForm::WriteThresholdsToGrid() {
    const int needed = static_cast<int>(settings_.thresholdLevels.size()) + 1;
    if (ThresholdsGrid->rowCount() < needed) ThresholdsGrid->setRowCount(needed);
    ClearGridCells(*ThresholdsGrid);
    for (std::size_t i = 0; i < settings_.thresholdLevels.size(); ++i) {
        // Thresholds go to column 1 in order, from row 1 down, as 5-digit scientific text.
        ThresholdsGrid->setCellText(
            static_cast<int>(i) + 1, 1,
            ScientificText(settings_.thresholdLevels[i], kScientificDigits));
    }
}

void TMainForm::ShowSettings() {
    ShowInputSide();
    FitFileNameColumn();
    // Any evaluationPeriod other than 1 shows "Complete series" with the day fields disabled.
    EvaluationPeriodCombo->setCurrentIndex(settings_.evaluationPeriod == 1 ? 1 : 0);
    EvaluationPeriodStartSpin->setValue(settings_.periodStart);
    EvaluationPeriodEndSpin->setValue(settings_.periodEnd);
    if (EvaluationPeriodCombo->currentIndex() != 0) {
        SetPeriodSpinsEnabled(true);
        // For a user-defined period, a note is shown when the record's period is reversed. Then
        // the record's days are written to the spins again.
        ShowSettingsProblem(this, ReversedPeriodNote(settings_));
        EvaluationPeriodStartSpin->setValue(settings_.periodStart);
        EvaluationPeriodEndSpin->setValue(settings_.periodEnd);
    } else {
        SetPeriodSpinsEnabled(false);
    }
    WriteInputFilesToGrid();
    OutputDirEdit->setText(QString::fromStdString(settings_.outputDirectory));
    LOQEdit->setText(ScientificText(settings_.loq, kScientificDigits));
    WriteThresholdsToGrid();
    UserDefinedPercentileSpin->setValue(settings_.userPercentile);
    UserDefinedWindowSizeSpin->setValue(settings_.userWindowSize);
    // A unitId outside 0..2 leaves the radio buttons as they were.
    if (settings_.unitId >= 0 && settings_.unitId <= 2) {
        UnitButtons->button(settings_.unitId)->setChecked(true);
    }
    // The custom name and factor are written only for Custom. For the other units these fields
    // keep their previous text.
    if (settings_.unitId == 2) {
        Edit_UnitString->setText(QString::fromStdString(settings_.unitName));
        Edit_convFactor->setText(GeneralText(settings_.unitFactor, 5));
    }
}

// Rebuilds settings_.inputFiles from the grid. Blank rows are skipped, each path must be an
// existing file, and each segment must pass EntrySegment for the data source. On failure the list
// holds the entries read so far. On success the grid is rewritten without gaps: files in rows 1
// and 3 move to rows 1 and 2.
bool TMainForm::CollectInputFiles() {
    if (IsColumnEmpty(*InputFileGrid, 0)) {
        ShowSettingsMessage(this, NoInputFilesMessage());
        return false;
    }
    settings_.inputFiles.clear();
    for (int row = 1; row < InputFileGrid->rowCount(); ++row) {
        const QString path = InputFileGrid->cellText(row, 0);
        if (TrimBlanksAndControls(path).isEmpty()) continue;
        if (!QFileInfo(path).isFile()) {
            ShowSettingsMessage(this, MissingInputFileMessage(path.toStdString()));
            return false;
        }
        const QString segmentText = InputFileGrid->cellText(row, 1);
        // Concentration files have no segment and the list hides its column: nothing to check.
        const std::optional<int> segment =
            EntrySegment(ParseSegmentNumber(segmentText), settings_.dataSource);
        if (!segment) {
            ShowSettingsMessage(
                this, InvalidSegmentMessage(segmentText.toStdString(), path.toStdString()));
            return false;
        }
        // The path is stored trimmed of blanks and control characters.
        settings_.inputFiles.push_back({TrimBlanksAndControls(path).toStdString(), *segment});
    }
    WriteInputFilesToGrid();
    return true;
}

// Rebuilds settings_.thresholdLevels from column 1, skipping blank cells. The first cell that does
// not parse as a locale number is passed to thresholdCheck_, and reading stops there. On success
// the values are written back without gaps, in scientific form.
bool TMainForm::CollectThresholds() {
    settings_.thresholdLevels.clear();
    for (int row = 1; row < ThresholdsGrid->rowCount(); ++row) {
        const QString text = ThresholdsGrid->cellText(row, 1);
        if (TrimBlanksAndControls(text).isEmpty()) continue;
        const std::optional<double> value = ParseLocaleNumber(text);
        if (!value) {
            thresholdCheck_->CheckCell(row);
            return false;
        }
        settings_.thresholdLevels.push_back(*value);
    }
    WriteThresholdsToGrid();
    return true;
}

// A one-shot memory. A match on the field clears it, whatever the text. The result is true only
// for the same field with the same text, meaning the value was already taken and the leave rule
// can be skipped.
bool TMainForm::LeftAsCommitted(const QObject* field, const QString& text) {
    if (committedField_ != field) return false;
    committedField_ = nullptr;
    return committedText_ == text;
}

// The control keeps the focus after a command took its value; leaving it later with the same
// text must not run its leave rule a second time.
void TMainForm::RememberCommitted(QObject* field, const QString& text) {
    committedField_ = field;
    committedText_ = text;
}

// Grid editors are committed first, so their text is in the cells before collection. Of the
// focused controls, only the conversion factor and the four spins are handled; focus on anything
// else returns true.
bool TMainForm::CommitEditInProgress() {
    ThresholdsGrid->commitEdit();
    InputFileGrid->commitEdit();
    QWidget* focus = focusWidget();
    if (focus == nullptr) return true;
    if (focus == Edit_convFactor && Edit_convFactor->isEnabled()) {
        const QString text = Edit_convFactor->text();
        // The factor text is remembered before it is checked, so leaving the field later with that
        // text does not run TakeConversionFactor again. That method runs only when the text is
        // unparsable or differs from the stored factor. The result is false exactly when the text
        // does not parse.
        RememberCommitted(Edit_convFactor, text);
        const std::optional<float> factor = ParseUnitFactor(text);
        if (!factor || *factor != settings_.unitFactor) TakeConversionFactor();
        return factor.has_value();
    }
    for (QSpinBox* spin : {EvaluationPeriodStartSpin, EvaluationPeriodEndSpin,
                           UserDefinedPercentileSpin, UserDefinedWindowSizeSpin}) {
        // The parent test catches focus on a spin's inner line edit, which is the widget that
        // holds focus while the user types.
        if (focus != spin && focus->parent() != spin) continue;
        spin->interpretText();
        // After interpretText the typed text is the spin's value. For example, a start of 30
        // against an end of 20 is reversed, so leaving the start moves the end up to the start.
        const bool reversed = EvaluationPeriodEndSpin->value() < EvaluationPeriodStartSpin->value();
        if (spin == EvaluationPeriodStartSpin && reversed) KeepPeriodEndAfterStart();
        if (spin == EvaluationPeriodEndSpin && reversed) KeepPeriodStartBeforeEnd();
        // Only the two period spins have leave rules, so only they are remembered.
        if (spin == EvaluationPeriodStartSpin || spin == EvaluationPeriodEndSpin) {
            RememberCommitted(spin, spin->text());
        }
    }
    return true;
}

// Checks in this order: edit in progress, input files, output folder, period, LOQ, thresholds,
// then substance. The percentile and window size cannot fail, because SpinEditValue falls back to
// the minimum. settings_.evaluationPeriod is the list's current index.
bool TMainForm::CollectSettings() {
    if (!CommitEditInProgress()) return false;
    if (!CollectInputFiles()) return false;
    settings_.outputDirectory = OutputDirEdit->text().toStdString();
    const auto isDirectory = [](const std::string& path) {
        return QFileInfo(QString::fromStdString(path)).isDir();
    };
    if (ShowSettingsProblem(this, OutputDirectoryProblem(settings_.outputDirectory, isDirectory))) {
        return false;
    }
    const PeriodDays period{SpinEditValue(*EvaluationPeriodStartSpin),
                            SpinEditValue(*EvaluationPeriodEndSpin)};
    if (ShowSettingsProblem(this, PeriodProblem(period))) return false;
    settings_.evaluationPeriod = EvaluationPeriodCombo->currentIndex();
    settings_.periodStart = period.start;
    settings_.periodEnd = period.end;
    const std::optional<double> loq = ParseLocaleNumber(LOQEdit->text());
    if (!loq) {
        ShowSettingsMessage(this, InvalidLoqMessage(LOQEdit->text().toStdString()));
        return false;
    }
    settings_.loq = *loq;
    if (!CollectThresholds()) return false;
    settings_.userPercentile = SpinEditValue(*UserDefinedPercentileSpin);
    settings_.userWindowSize = SpinEditValue(*UserDefinedWindowSizeSpin);
    const std::string substance = ComboBox_Substance->currentText().toStdString();
    if (ShowSettingsProblem(this, SubstanceProblem(settings_.dataSource, substance))) {
        return false;
    }
    // The substance is kept only for output-file sources. Every other source stores an empty
    // selection.
    settings_.substanceSelection = IsToxswaOutSource(settings_.dataSource) ? substance : "";
    return true;
}

}  // namespace kivo::gui
