#pragma once

#include <QString>

class QCustomPlot;
class QMenu;

namespace kivo::gui {

/// Saves the chart's picture at its current size; the suffix chooses the kind: ".bmp" a
/// bitmap, ".svg" an SVG drawing, ".pdf" a PDF document, any other a PNG image. False when
/// the file could not be written.
bool SaveChartPicture(QCustomPlot& chart, const QString& path);

/// Puts the chart's picture on the clipboard as an image.
void CopyChartImage(QCustomPlot& chart);

/// The chart's context menu: "Copy image to clipboard", a separator, "Save image as..."
/// (PNG or BMP) and "Save vector graphic as..." (SVG or PDF); owned by the chart.
QMenu* CreateChartMenu(QCustomPlot& chart);

}  // namespace kivo::gui
