#pragma once

#include <QLocale>
#include <QRectF>

#include "frontend/report/report_document.h"

class QPainter;

namespace kivo::report {

/// Draws `chart` into `area` (units of the painter, taken as points): title, axes with their
/// titles and ticks, shaded bands, bars, lines, levels, ringed points and a legend. Tick
/// labels use the decimal separator of `locale`. The PDF and the HTML charts both come from it.
void PaintChart(QPainter& painter, const QRectF& area, const Chart& chart, const QLocale& locale);

/// A font of `size` units (pixels of the painter's coordinates) in the report's face.
QFont ReportFont(int size, bool bold = false);

}  // namespace kivo::report
