/*
 * Rewrites a cell that is a decimal number, optionally followed by a parenthesised note, with the
 * locale's decimal separator. Any other text, or a locale whose separator is ".", comes back
 * unchanged.
 */
#include "frontend/viewer/result_table.h"

#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <algorithm>
#include "frontend/widgets/grid.h"

namespace kivo::gui {

QString LocalizedCellText(const QString& text, const QLocale& locale) {
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?\d+\.\d+(?:[eE][+-]?\d+)?(?=$| \())"));
    const QString point = locale.decimalPoint();
    if (point == QStringLiteral(".")) return text;
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return text;
    QString localized = text;
    // The pattern anchors the number at the start, so the first "." is its decimal point.
    localized.replace(text.indexOf(QLatin1Char('.')), 1, point);
    return localized;
}

}  // namespace kivo::gui
