#include "frontend/viewer/result_table.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>

#include "frontend/widgets/grid.h"

namespace kivo::gui {
namespace {

constexpr int kColumnPadding = 8;

/// Paints result cells with the user's decimal separator; the cell texts (and what Ctrl+C
/// copies) keep the file's ".".
class LocalizedCellDelegate : public QStyledItemDelegate {
  public:
    explicit LocalizedCellDelegate(TAGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return LocalizedCellText(value.toString(), locale);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell(option);
        if (!grid_.drawFocusSelected() && grid_.hasFocus() && index == grid_.currentIndex()) {
            cell.state &= ~QStyle::State_Selected;
        }
        QStyledItemDelegate::paint(painter, cell, index);
    }

  private:
    TAGrid& grid_;
};

void FitColumnsToText(TAGrid& grid) {
    const QFontMetrics metrics(grid.font());
    const QFontMetrics titleMetrics(grid.horizontalHeader()->font());
    for (int column = 0; column < grid.columnCount(); ++column) {
        int widest = titleMetrics.horizontalAdvance(grid.cellText(0, column));
        for (int row = 1; row < grid.rowCount(); ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(grid.cellText(row, column)));
        }
        grid.setColumnWidth(column, widest + kColumnPadding);
    }
}

}  // namespace

QString LocalizedCellText(const QString& text, const QLocale& locale) {
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?\d+\.\d+(?:[eE][+-]?\d+)?(?=$| \())"));
    const QString point = locale.decimalPoint();
    if (point == QStringLiteral(".")) return text;
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return text;
    QString localized = text;
    localized.replace(text.indexOf(QLatin1Char('.')), 1, point);
    return localized;
}

void PinHeadingRow(TAGrid& grid) {
    QStringList titles;
    for (int column = 0; column < grid.columnCount(); ++column) {
        titles << grid.cellText(0, column);
    }
    grid.setHorizontalHeaderLabels(titles);
    QHeaderView* header = grid.horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->show();
    grid.setRowHidden(0, grid.rowCount() > 1);
    if (grid.rowCount() > 1) grid.setCurrentCell(1, 0);
}

bool LoadResultTable(TAGrid& grid, const QString& path) {
    if (dynamic_cast<LocalizedCellDelegate*>(grid.itemDelegate()) == nullptr) {
        grid.setItemDelegate(new LocalizedCellDelegate(grid));
    }
    const bool loaded = LoadGridFromFile(grid, path, QLatin1Char('\t'));
    PinHeadingRow(grid);
    FitColumnsToText(grid);
    return loaded;
}

}  // namespace kivo::gui
