/*
 * Provides a QTableWidget whose first rows and columns serve as headings, plus the grids' shared
 * keyboard, clipboard and file-loading helpers. Keys reach runKeyDownHandler from keyPressEvent
 * when no editor is open, or from GridCellDelegate's event filter while one is; by default that
 * handler runs HandleGridKeys before the view's own handling. Heading counts are clamped when read
 * and cut down when rows or columns are removed. Selection changes drop heading cells from the
 * selection, while moveCursor, edit and mousePressEvent keep the current cell and the editor off
 * the headings. The clipboard helpers work on the bounding rectangle of the selection as TAB and
 * CR LF text.
 */
#include "frontend/widgets/grid.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "frontend/widgets/message_boxes.h"

namespace kivo::gui {

/// Draws headings and the focused cell, and lets the grid see keys typed into the cell editor.
class GridCellDelegate : public QStyledItemDelegate {
  public:
    // Parented to the grid, so Qt deletes the delegate with the grid and grid_ stays valid for the
    // delegate's lifetime.
    explicit GridCellDelegate(TAGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A copy, so the changes below affect only how this cell is painted.
        QStyleOptionViewItem cell(option);
        if (grid_.isFixedCell(index.row(), index.column())) {
            // Heading cells get the button colour and lose any selected or focused look, whatever
            // the selection model says.
            painter->fillRect(cell.rect, cell.palette.button());
            cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            cell.palette.setColor(QPalette::Text, cell.palette.color(QPalette::ButtonText));
        } else if (!grid_.drawFocusSelected() && grid_.hasFocus() &&
                   index == grid_.currentIndex()) {
            // With drawFocusSelected off, the current cell of a focused grid is drawn unselected,
            // so it stands out inside a selection.
            cell.state &= ~QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, cell, index);
    }

  protected:
    // Installed on the cell editor, this sees the editor's keys before the editor does.
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The delegate would move the editor to the next cell instead of leaving the grid.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                // Shift+Tab arrives as Key_Backtab, so only a plain Tab moves forward.
                grid_.leaveEditorByTab(key->key() == Qt::Key_Tab &&
                                       !key->modifiers().testFlag(Qt::ShiftModifier));
                // Returning true consumes the key, so neither the editor nor the delegate's
                // default tab handling sees it.
                return true;
            }
            // Every other key pressed in the editor goes through the handler, which is how
            // HandleGridKeys sees Enter and Escape while editing.
            grid_.runKeyDownHandler(key->key(), key->modifiers());
            // Enter may have moved the current cell, which already committed and closed the editor.
            if (!grid_.isEditing()) return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

  private:
    TAGrid& grid_;
};

namespace {

// The defaults put bottom and right below top and left, so loops over a default rectangle do
// nothing.
struct CellRect {
    int top = 0;
    int left = 0;
    int bottom = -1;
    int right = -1;
};

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Other modifiers such as Shift may also be held.
bool IsClipboardKey(int key, Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ControlModifier) &&
           (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V);
}

// Keys that extend the selection when Shift is held; HandleGridKeys uses them to switch on the
// focus highlight.
bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            return true;
        default:
            return false;
    }
}

/// Blanks and control characters are everything up to the space character.
bool IsBlank(const QString& text) {
    // An empty text counts as blank, since all_of over an empty range is true.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

/// The selected rectangle without heading cells; the current cell when nothing is selected.
CellRect SelectedRect(const TAGrid& grid) {
    CellRect rect;
    const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    if (ranges.isEmpty()) {
        // Without a current cell the empty default rectangle is returned.
        if (grid.currentRow() < 0 || grid.currentColumn() < 0) return rect;
        rect = {grid.currentRow(), grid.currentColumn(), grid.currentRow(), grid.currentColumn()};
    } else {
        rect = {ranges.front().topRow(), ranges.front().leftColumn(), ranges.front().bottomRow(),
                ranges.front().rightColumn()};
        // The union of all ranges is taken, so any gaps between ranges are included.
        for (const QTableWidgetSelectionRange& range : ranges) {
            rect.top = std::min(rect.top, range.topRow());
            rect.left = std::min(rect.left, range.leftColumn());
            rect.bottom = std::max(rect.bottom, range.bottomRow());
            rect.right = std::max(rect.right, range.rightColumn());
        }
    }
    // Moving top and left past the headings can leave top above bottom; a selection lying wholly
    // in heading row 0 with one fixed row gives top 1 and bottom 0, an empty rectangle.
    rect.top = std::max(rect.top, grid.fixedRowCount());
    rect.left = std::max(rect.left, grid.fixedColCount());
    return rect;
}

/// Rows of the rectangle, each with its cells joined by TAB and followed by CR LF.
QString SelectionText(const TAGrid& grid, const CellRect& rect) {
    // A 2×2 block holding a, b / c, d gives "a\tb\r\nc\td\r\n".
    QString text;
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int column = rect.left; column <= rect.right; ++column) {
            if (column > rect.left) text += QLatin1Char('\t');
            text += grid.cellText(row, column);
        }
        text += QLatin1String("\r\n");
    }
    return text;
}

void ClearRect(TAGrid& grid, const CellRect& rect) {
    for (int row = rect.top; row <= rect.bottom; ++row) {
        for (int column = rect.left; column <= rect.right; ++column) {
            // Goes through setCellText, so cells that have no item get none.
            grid.setCellText(row, column, QString());
        }
    }
}

/// Writes tab-separated text from the current cell on: TAB and CR end a field, LF is skipped,
/// fields outside the grid and text after the last TAB or CR are dropped.
void PasteText(TAGrid& grid, const QString& text) {
    // The paste starts at the current cell, not at the selection; "1\t2\r3\t4\r" pasted at (2,1)
    // fills (2,1)=1, (2,2)=2, (3,1)=3, (3,2)=4.
    const int startColumn = grid.currentColumn();
    int column = startColumn;
    int row = grid.currentRow();
    qsizetype fieldStart = 0;
    const auto storeField = [&](qsizetype end) {
        // Fields outside the grid, including all fields when there is no current cell, are skipped
        // while the row and column counting goes on.
        if (row >= 0 && column >= 0 && row < grid.rowCount() && column < grid.columnCount()) {
            grid.setCellText(row, column, text.mid(fieldStart, end - fieldStart));
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            storeField(i);
            ++column;
            fieldStart = i + 1;
        } else if (c == QLatin1Char('\r')) {
            storeField(i);
            ++row;
            column = startColumn;
            fieldStart = i + 1;
        } else if (c == QLatin1Char('\n')) {
            // Moving the field start past the LF makes the next field of a CR LF pair begin after
            // the LF.
            fieldStart = i + 1;
        }
    }
}

bool EscapeApplies(const TAGrid& grid, EscapeRule rule) {
    switch (rule) {
        case EscapeRule::None:
            return false;
        case EscapeRule::WhileEditing:
            // WhileEditing also needs editing allowed, so an editor that is open while editing has
            // since been forbidden does not count.
            return grid.isEditing() && grid.editingAllowed();
        case EscapeRule::WheneverEditable:
            return grid.editingAllowed();
    }
    // Reached only for values outside the enumerators.
    return false;
}

/// Handles the clipboard and Delete keys; false when Ctrl+V found no text on the clipboard.
bool HandleClipboardKeys(TAGrid& grid, int key, bool ctrl) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (ctrl && key == Qt::Key_C) {
        clipboard->setText(SelectionText(grid, SelectedRect(grid)));
    } else if (ctrl && key == Qt::Key_X) {
        const CellRect rect = SelectedRect(grid);
        const QString text = SelectionText(grid, rect);
        ClearRect(grid, rect);
        clipboard->setText(text);
    } else if (ctrl && key == Qt::Key_V) {
        const QMimeData* data = clipboard->mimeData();
        // This false makes HandleGridKeys return before it changes the focus highlight.
        if (data == nullptr || !data->hasText()) return false;
        PasteText(grid, clipboard->text());
    } else if (key == Qt::Key_Delete) {
        // Delete clears the selection whether or not Ctrl is held.
        ClearRect(grid, SelectedRect(grid));
    }
    // True also for keys this function does not handle.
    return true;
}

/// Splits Latin-1 text into lines ending with LF or CR LF; nothing follows a final line end.
QStringList SplitLines(const QString& text) {
    // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the empty last part is dropped and the CRs are
    // chopped. An empty text splits into one empty part, so back() is valid and the result is
    // empty.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.back().isEmpty()) lines.pop_back();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    return lines;
}

}  // namespace

TAGrid::TAGrid(QWidget* parent) : QTableWidget(parent) {
    // The headers are hidden because the fixed rows and columns act as headings.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With tab navigation off, Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setItemDelegate(new GridCellDelegate(*this));
    // The default handler passes the grid's own escape text, which stays empty.
    keyDownHandler_ = [](TAGrid& grid, int key, Qt::KeyboardModifiers modifiers) {
        HandleGridKeys(grid, key, modifiers, EscapeRule::WheneverEditable, grid.escapeText());
    };
    // Removing rows or columns shrinks the stored heading counts, so growing the table later does
    // not bring back the old headings.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TAGrid::reduceFixedToCounts);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, &TAGrid::reduceFixedToCounts);
    // Runs on every selection change, so no heading cell stays selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAGrid::deselectFixedCells);
}

int TAGrid::fixedRowCount() const {
    // At least one row stays non-fixed: a stored 3 with 2 rows reads as 1, and with 0 rows as 0.
    return std::clamp(fixedRows_, 0, std::max(rowCount() - 1, 0));
}

void TAGrid::setFixedRowCount(int count) {
    // Stored unclamped, so it can be set before the rows exist; the getter does the clamping.
    fixedRows_ = std::max(count, 0);
    deselectFixedCells();
    // Repaints because the delegate draws headings from these counts.
    viewport()->update();
}

int TAGrid::fixedColCount() const {
    return std::clamp(fixedCols_, 0, std::max(columnCount() - 1, 0));
}

void TAGrid::setFixedColCount(int count) {
    fixedCols_ = std::max(count, 0);
    deselectFixedCells();
    viewport()->update();
}

bool TAGrid::isFixedCell(int row, int column) const {
    return row < fixedRowCount() || column < fixedColCount();
}

bool TAGrid::editingAllowed() const {
    // Editing counts as allowed exactly when any edit trigger is set.
    return editTriggers() != QAbstractItemView::NoEditTriggers;
}

void TAGrid::setEditingAllowed(bool allowed) {
    setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

bool TAGrid::isEditing() const {
    return state() == QAbstractItemView::EditingState;
}

void TAGrid::commitEdit() {
    if (!isEditing()) return;
    // The open editor is looked up by the current index, so an editor on another cell is not
    // closed here.
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr) return;
    // closeEditor with NoHint does not write the text back, so commitData has to come first.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TAGrid::leaveEditorByTab(bool forward) {
    commitEdit();
    // Moves the focus to the next or previous widget in the focus chain.
    focusNextPrevChild(forward);
}

bool TAGrid::drawFocusSelected() const {
    return drawFocusSelected_;
}

void TAGrid::setDrawFocusSelected(bool on) {
    // Skips the repaint when nothing changes.
    if (drawFocusSelected_ == on) return;
    drawFocusSelected_ = on;
    viewport()->update();
}

const QString& TAGrid::escapeText() const {
    return escapeText_;
}

QString TAGrid::cellText(int row, int column) const {
    // Cells that were never given text have no item.
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void TAGrid::setCellText(int row, int column, const QString& text) {
    // Coordinates outside the table are ignored.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
    } else if (!text.isEmpty()) {
        // Setting empty text on a cell without an item creates no item.
        setItem(row, column, new QTableWidgetItem(text));
    }
}

void TAGrid::setKeyDownHandler(KeyDownHandler handler) {
    // The new handler replaces the default HandleGridKeys call unless it calls that function
    // itself.
    keyDownHandler_ = std::move(handler);
}

void TAGrid::keyPressEvent(QKeyEvent* event) {
    // While the editor is open its keys were already handled on the way into the editor.
    if (!isEditing()) runKeyDownHandler(event->key(), event->modifiers());
    // The view's own Ctrl+C would replace the copied selection by the current cell alone.
    if (IsClipboardKey(event->key(), event->modifiers())) {
        // Accepting and returning keeps the view's own copy handling from running after the
        // handler already did the clipboard work.
        event->accept();
        return;
    }
    // The base class moves the cursor, opens the editor on a typed key, and so on.
    QTableWidget::keyPressEvent(event);
    // Accepting Enter keeps it from going on to the parent widget.
    if (IsEnterKey(event->key())) event->accept();
}

void TAGrid::mousePressEvent(QMouseEvent* event) {
    // A click on a heading only takes the focus; the current cell and the selection stay as they
    // were.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && isFixedCell(index.row(), index.column())) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

bool TAGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Covers every trigger, including double click and typing.
    if (index.isValid() && isFixedCell(index.row(), index.column())) return false;
    return QTableWidget::edit(index, trigger, event);
}

QModelIndex TAGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The base result is pushed past the headings; pressing Up from row 1 with one fixed row gives
    // row 0, which becomes row 1 again.
    const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
    if (!next.isValid()) return next;
    const int row = std::max(next.row(), fixedRowCount());
    const int column = std::max(next.column(), fixedColCount());
    // If the shifted cell lies outside the table, the cursor stays where it is.
    if (row >= rowCount() || column >= columnCount()) return currentIndex();
    return model()->index(row, column);
}

void TAGrid::runKeyDownHandler(int key, Qt::KeyboardModifiers modifiers) {
    // With an empty handler keys get no extra handling.
    if (keyDownHandler_) keyDownHandler_(*this, key, modifiers);
}

void TAGrid::reduceFixedToCounts() {
    // A stored 5 heading rows with 3 rows left becomes 2.
    fixedRows_ = std::min(fixedRows_, std::max(rowCount() - 1, 0));
    fixedCols_ = std::min(fixedCols_, std::max(columnCount() - 1, 0));
}

void TAGrid::deselectFixedCells() {
    const int rows = fixedRowCount();
    const int columns = fixedColCount();
    // Without headings there is nothing to deselect.
    if (rows == 0 && columns == 0) return;
    const QItemSelection selected = selectionModel()->selection();
    // The deselect below emits selectionChanged again and re-enters this function; this check ends
    // that second call.
    const bool touchesFixed =
        std::any_of(selected.begin(), selected.end(), [&](const QItemSelectionRange& range) {
            return range.top() < rows || range.left() < columns;
        });
    if (!touchesFixed) return;
    QItemSelection fixed;
    // The heading rows are deselected across all columns, and the heading columns below across all
    // rows.
    if (rows > 0) fixed.select(model()->index(0, 0), model()->index(rows - 1, columnCount() - 1));
    if (columns > 0) {
        fixed.select(model()->index(0, 0), model()->index(rowCount() - 1, columns - 1));
    }
    selectionModel()->select(fixed, QItemSelectionModel::Deselect);
}

void HandleGridKeys(TAGrid& grid, int key, Qt::KeyboardModifiers modifiers, EscapeRule rule,
                    const QString& escapeText) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Enter moves down only when the current row is not the last one.
    if (IsEnterKey(key) && grid.currentRow() >= 0 && grid.currentRow() < grid.rowCount() - 1) {
        grid.setCurrentCell(grid.currentRow() + 1, grid.currentColumn());
    }
    if (key == Qt::Key_Escape && EscapeApplies(grid, rule)) {
        // Writes into the current cell whether or not the editor is open.
        grid.setCellText(grid.currentRow(), grid.currentColumn(), escapeText);
    }
    // The clipboard keys and Delete act only outside the editor; a paste that found no text
    // returns here and leaves the highlight unchanged.
    if (!grid.isEditing() && !HandleClipboardKeys(grid, key, ctrl)) return;
    if (shift && IsNavigationKey(key)) {
        // Shift with a navigation key extends the selection, so the focused cell is drawn as part
        // of it.
        grid.setDrawFocusSelected(true);
        return;
    }
    // Ctrl+C, Ctrl+X and Delete switch the highlight on; any other key, such as a plain arrow,
    // switches it off.
    grid.setDrawFocusSelected(key == Qt::Key_Delete ||
                              (ctrl && (key == Qt::Key_C || key == Qt::Key_X)));
}

bool KeyEditsCells(const TAGrid& grid, int key, Qt::KeyboardModifiers modifiers, EscapeRule rule) {
    const bool editing = grid.isEditing();
    const bool editable = editing || grid.editingAllowed();
    if (key == Qt::Key_Escape) return EscapeApplies(grid, rule);
    // Delete counts even when editing is not allowed, because outside the editor HandleGridKeys
    // clears the selection regardless.
    if (key == Qt::Key_Delete) return true;
    if (key == Qt::Key_Backspace) return editable;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // Alt or Meta without Ctrl changes nothing.
        if (!(modifiers & Qt::ControlModifier)) return false;
        // Inside the editor the editing keys change the text that the cell receives.
        if (editing)
            return key == Qt::Key_V || key == Qt::Key_X || key == Qt::Key_Z || key == Qt::Key_Y;
        // Outside the editor Ctrl+X cuts, Ctrl+C only copies, and Ctrl+V changes cells only when
        // the clipboard has text, which mirrors HandleClipboardKeys.
        if (key == Qt::Key_X) return true;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return key == Qt::Key_V && data != nullptr && data->hasText();
    }
    // Keys that type a character have the character's code; the others start at Key_Escape.
    return editable && key > 0 && key < Qt::Key_Escape;
}

void ClearGridCells(TAGrid& grid) {
    // Existing items get empty text; cells without an item are left alone.
    for (int row = grid.fixedRowCount(); row < grid.rowCount(); ++row) {
        for (int column = grid.fixedColCount(); column < grid.columnCount(); ++column) {
            if (QTableWidgetItem* cell = grid.item(row, column)) cell->setText(QString());
        }
    }
}

// With one fixed row, where row 1 holds "x" and row 2 holds " ", this returns 2.
int FirstEmptyRow(const TAGrid& grid, int column) {
    for (int row = grid.fixedRowCount(); row < grid.rowCount(); ++row) {
        if (IsBlank(grid.cellText(row, column))) return row;
    }
    return -1;
}

bool IsColumnEmpty(const TAGrid& grid, int column) {
    for (int row = grid.fixedRowCount(); row < grid.rowCount(); ++row) {
        // A grid with only heading rows has no rows to check and counts as empty.
        if (!IsBlank(grid.cellText(row, column))) return false;
    }
    return true;
}

bool LoadGridFromFile(TAGrid& grid, const QString& path, QChar separator) {
    ClearGridCells(grid);
    // Shrinking to one row and one column emits the removal signals, which also cut the stored
    // heading counts.
    grid.setRowCount(1);
    grid.setColumnCount(1);
    // One row and one column leave no room for headings, also when the grid had no rows yet.
    grid.setFixedRowCount(0);
    grid.setFixedColCount(0);
    grid.setCellText(0, 0, QString());
    // Set before the file checks, so a failed load leaves a single empty current cell.
    grid.setCurrentCell(0, 0);
    if (!QFileInfo(path).isFile()) {
        ShowError(&grid, QStringLiteral("File \"") + path + QStringLiteral("\" not found!"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(&grid,
                  QStringLiteral("File \"") + path + QStringLiteral("\" could not be read!"));
        return false;
    }
    // Each byte decodes to one character, so no input fails to decode.
    const QStringList lines = SplitLines(QString::fromLatin1(file.readAll()));
    QList<QStringList> rows;
    rows.reserve(lines.size());
    // Starts at 1, so an empty file still gives one column.
    qsizetype columns = 1;
    for (const QString& line : lines) {
        rows.append(line.split(separator));
        columns = std::max(columns, rows.back().size());
    }
    // An empty file has no lines and still keeps one row.
    grid.setRowCount(std::max<int>(static_cast<int>(rows.size()), 1));
    grid.setColumnCount(static_cast<int>(columns));
    for (int row = 0; row < rows.size(); ++row) {
        // Rows with fewer fields than the widest one leave their last cells without items;
        // "a;b\r\nc\r\n" split at ';' gives 2×2 with (1,1) empty.
        for (int column = 0; column < rows[row].size(); ++column) {
            grid.setCellText(row, column, rows[row][column]);
        }
    }
    return true;
}

}  // namespace kivo::gui
