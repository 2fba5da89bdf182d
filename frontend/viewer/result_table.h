#pragma once

#include <QLocale>
#include <QString>

namespace kivo::gui {

class TAGrid;

/// Loads a result table into a viewer grid: the file's first line becomes the column titles,
/// which stay at the top while the rows scroll; every column is as wide as its widest text.
/// False (after the missing-file message) when the file does not exist.
bool LoadResultTable(TAGrid& grid, const QString& path);

/// Shows the texts of the grid's first row as fixed column titles above the scrolling rows
/// and hides that row; the cells keep their texts, so row 0 still holds the titles.
void PinHeadingRow(TAGrid& grid);

/// A table cell as the viewer shows it: a number written with "." (1.285e-01, 0.958,
/// "1.000e-03 (zero level)") gets the locale's decimal separator; other text stays as it is.
QString LocalizedCellText(const QString& text, const QLocale& locale = QLocale());

}  // namespace kivo::gui
