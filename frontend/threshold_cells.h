#pragma once

#include <QObject>
#include <QString>
#include <set>

class QWidget;

namespace kivo::gui {

class TAGrid;

/// The message for a threshold cell text that is no number in the user's notation (row is
/// the threshold's row number); empty for a blank cell or a number.
QString ThresholdCellProblem(const QString& text, int row);

/// Checks the threshold column of a grid whenever a cell of it changes (an edit left, a
/// paste): a text that is no number is refused with a message naming its row, and the cursor
/// goes back to it. Each refused text of a row is reported once, also when Save finds it.
class TThresholdCellCheck : public QObject {
    Q_OBJECT

  public:
    /// Watches `grid`, which must outlive the check; `messageParent` owns the message boxes.
    TThresholdCellCheck(TAGrid& grid, QWidget* messageParent);

    /// Shows the message for the cell of `row` when its text is refused (false); a text already
    /// reported unchanged is shown again only with `reportAgain`, as Save does.
    bool CheckCell(int row, bool reportAgain = true);

  private:
    void CellChanged(int row, int column);
    void CheckPendingRows();

    TAGrid& grid_;
    QWidget* messageParent_;
    std::set<int> pending_;
    int reportedRow_ = -1;
    QString reportedText_;
};

}  // namespace kivo::gui
