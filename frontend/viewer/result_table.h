#pragma once

#include <QLocale>
#include <QString>

namespace kivo::gui {

/// A table cell as the viewer shows it: a number written with "." (1.285e-01, 0.958,
/// "1.000e-03 (zero level)") gets the locale's decimal separator; other text stays as it is.
QString LocalizedCellText(const QString& text, const QLocale& locale = QLocale());

}  // namespace kivo::gui
