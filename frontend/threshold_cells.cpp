/*
 * Checks the threshold column of a grid as its cells change and reports a text that is no number.
 * CellChanged collects the changed rows in a set, and a zero-delay timer hands them to
 * CheckPendingRows, which checks them in ascending order through CheckCell and stops at the first
 * refused row. CheckCell remembers the last reported row and text, so the same unchanged text
 * raises no second message unless the caller asks for one.
 */
#include "frontend/threshold_cells.h"

#include <QTimer>

#include "frontend/widgets/grid.h"
#include "frontend/widgets/message_boxes.h"
#include "frontend/widgets/number_display.h"

namespace kivo::gui {
namespace {

constexpr int kThresholdColumn = 1;

}  // namespace

// Blank text and any text ParseLocaleNumber accepts give an empty result. For example, "1.5x" in
// row 3 gives "'1.5x' in row 3 is not a valid floating point value".
QString ThresholdCellProblem(const QString& text, int row) {
    if (text.trimmed().isEmpty() || ParseLocaleNumber(text)) return {};
    return QLatin1Char('\'') + text + QStringLiteral("' in row ") + QString::number(row) +
           QStringLiteral(" is not a valid floating point value");
}

// The grid is the QObject parent, so the grid deletes the check.
TThresholdCellCheck::TThresholdCellCheck(TAGrid& grid, QWidget* messageParent)
    : QObject(&grid), grid_(grid), messageParent_(messageParent) {
    connect(&grid_, &QTableWidget::cellChanged, this, &TThresholdCellCheck::CellChanged);
}

bool TThresholdCellCheck::CheckCell(int row, bool reportAgain) {
    const QString text = grid_.cellText(row, kThresholdColumn);
    const QString problem = ThresholdCellProblem(text, row);
    if (problem.isEmpty()) return true;
    // The timer path passes false, so an unchanged refused text in the same row is not shown
    // twice.
    if (!reportAgain && row == reportedRow_ && text == reportedText_) return false;
    reportedRow_ = row;
    reportedText_ = text;
    ShowMessage(messageParent_, MessageKind::ConversionError, problem);
    return false;
}

void TThresholdCellCheck::CellChanged(int row, int column) {
    if (column != kThresholdColumn || row < grid_.fixedRowCount()) return;
    // Editing the reported row clears the memory, so typing the same refused text again is
    // reported anew.
    if (row == reportedRow_) reportedRow_ = -1;
    // Only the first change since the last check starts a timer. Later changes, such as the other
    // cells of a paste, only join the set.
    const bool first = pending_.empty();
    pending_.insert(row);
    // Checked once the change is complete: the editor is closed and a paste has filled every
    // cell before a message box opens.
    if (first) QTimer::singleShot(0, this, &TThresholdCellCheck::CheckPendingRows);
}

// One message for the first refused row, also after a paste of many.
void TThresholdCellCheck::CheckPendingRows() {
    // The set is emptied before any message box opens, so changes made while a box is shown start
    // a new round. clear() is needed because a moved-from set is valid but unspecified.
    const std::set<int> rows = std::move(pending_);
    pending_.clear();
    for (const int row : rows) {
        // Rows removed since the change are skipped. std::set visits rows in ascending order, so
        // the lowest refused row gets the message and the cursor.
        if (row >= grid_.rowCount() || CheckCell(row, false)) continue;
        grid_.setCurrentCell(row, kThresholdColumn);
        grid_.setFocus(Qt::OtherFocusReason);
        return;
    }
}

}  // namespace kivo::gui
