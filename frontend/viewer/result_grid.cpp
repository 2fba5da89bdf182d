/*
 * A read-only table view for result tables. Numbers are drawn in the user's locale by a delegate,
 * columns are fitted to their text when a model is set, and Ctrl+C copies the selection as
 * tab-separated text with CR LF line ends. SelectedCellsText turns any selection into the
 * rectangle that bounds it and leaves unselected cells inside it empty. copiedText puts a titles
 * line first when every cell is selected and titlesWithWholeTable_ is set.
 */
#include "frontend/viewer/result_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <algorithm>

#include "frontend/viewer/result_table.h"

namespace kivo::gui {
namespace {

constexpr int kRowHeight = 18;
constexpr int kColumnPadding = 8;

/// Shows numbers with the user's decimal separator; the models and what Ctrl+C copies keep
/// the file's ".".
class LocalizedDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        // Only the drawn text changes; the model's value, and so what is copied, keeps the file's
        // form.
        return LocalizedCellText(value.toString(), locale);
    }
};

/// Makes every column as wide as its widest text, title included.
void FitColumnsToText(QTableView& grid) {
    const QAbstractItemModel& model = *grid.model();
    const QFontMetrics metrics(grid.font());
    const QFontMetrics titleMetrics(grid.horizontalHeader()->font());
    // Each column is as wide as its widest title or cell text plus 8 pixels. Example: a widest
    // text of 52 pixels gives a column of 60.
    for (int column = 0; column < model.columnCount(); ++column) {
        int widest =
            titleMetrics.horizontalAdvance(model.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model.rowCount(); ++row) {
            widest = std::max(
                widest, metrics.horizontalAdvance(model.index(row, column).data().toString()));
        }
        grid.setColumnWidth(column, widest + kColumnPadding);
    }
}

/// The column titles from `left` to `right`, TAB-separated, with CR LF.
QString TitleLine(const QAbstractItemModel& model, int left, int right) {
    QStringList titles;
    for (int column = left; column <= right; ++column) {
        titles << model.headerData(column, Qt::Horizontal).toString();
    }
    return titles.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

}  // namespace

QString SelectedCellsText(const QAbstractItemModel& model, const QModelIndexList& selected) {
    if (selected.isEmpty()) return {};
    // Seeded from the first cell, so the bounds start from a real position rather than from zero.
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    QSet<QPair<int, int>> cells;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
        cells.insert({index.row(), index.column()});
    }
    QString text;
    // Every row and column of the bounding box is written, so a gap in the selection keeps its
    // tabs. Example: with cells (0,0) = a and (1,2) = b selected, the text is
    // "a\t\t\r\n\t\tb\r\n".
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left) text += QLatin1Char('\t');
            if (cells.contains({row, column})) text += model.index(row, column).data().toString();
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

TResultGrid::TResultGrid(QWidget* parent) : QTableView(parent) {
    // The delegate is parented to the view, which deletes it.
    setItemDelegate(new LocalizedDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab moves focus out of the grid instead of moving from cell to cell.
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // A fixed row height of 18 pixels that the user cannot drag to change.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
}

void TResultGrid::showTable(QAbstractItemModel* model) {
    // The grid becomes the model's parent, so the model is deleted with the grid.
    model->setParent(this);
    setModel(model);
    FitColumnsToText(*this);
    // Puts the cursor on the first cell so that keyboard moves start at the top left. An empty
    // model has no such cell.
    if (model->rowCount() > 0 && model->columnCount() > 0) setCurrentIndex(model->index(0, 0));
}

QString TResultGrid::copiedText() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    QString text = SelectedCellsText(*model(), selected);
    const qsizetype cells = static_cast<qsizetype>(model()->rowCount()) * model()->columnCount();
    // The titles go first only when the selection covers the whole table. Example: a 10 x 3 table
    // needs all 30 cells selected.
    if (titlesWithWholeTable_ && cells > 0 && selected.size() == cells) {
        text.prepend(TitleLine(*model(), 0, model()->columnCount() - 1));
    }
    return text;
}

void TResultGrid::keyPressEvent(QKeyEvent* event) {
    // The copy shortcut is handled before the base view sees it, and puts copiedText on the
    // clipboard.
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(copiedText());
        event->accept();
        return;
    }
    // Enter moves one row down, as in the other grids, and never reaches the window's
    // default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        const QModelIndex below = moveCursor(MoveDown, Qt::NoModifier);
        // An invalid index leaves the current cell as it is.
        if (below.isValid()) setCurrentIndex(below);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace kivo::gui
