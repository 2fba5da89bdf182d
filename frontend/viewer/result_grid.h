#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QTableView>

namespace kivo::gui {

/// The selected cells as the grids copy them: TAB between cells, CR LF after each row, rows
/// and columns in the order shown, cells not selected inside the selection's bounds empty.
QString SelectedCellsText(const QAbstractItemModel& model, const QModelIndexList& selected);

/// A read-only grid of a result table: the column titles stay at the top while the rows
/// scroll, numbers show the user's decimal separator, Ctrl+C copies the selected cells (with
/// the titles when the whole table is selected), Enter moves one row down and Tab moves on to
/// the next control.
class TResultGrid : public QTableView {
    Q_OBJECT

  public:
    explicit TResultGrid(QWidget* parent = nullptr);
    /// Shows `model`, which the grid takes over, and makes every column as wide as its widest
    /// text.
    void showTable(QAbstractItemModel* model);
    /// The text Ctrl+C puts on the clipboard for the current selection.
    QString copiedText() const;
    /// Whether a copy of the whole table starts with the column titles (the default).
    void setTitlesCopiedWithWholeTable(bool on) { titlesWithWholeTable_ = on; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool titlesWithWholeTable_ = true;
};

}  // namespace kivo::gui
