#pragma once

#include <QString>
#include <functional>

class QCustomPlot;
class QMenu;

namespace kivo::gui {

/// Saves the chart's picture at its current size; the suffix chooses the kind: ".bmp" a
/// bitmap, ".svg" an SVG drawing, ".pdf" a PDF document, any other a PNG image. A drawing's
/// title is the chart's topmost text. False when the file could not be written.
bool SaveChartPicture(QCustomPlot& chart, const QString& path);

/// Puts the chart's picture on the clipboard as an image.
void CopyChartImage(QCustomPlot& chart);

struct EditedSettings;

/// What an exported picture of a chart is called and says about itself.
struct ChartExportInfo {
    QString proposedBase;  ///< path without suffix the save dialogs propose (empty: none)
    QString title;         ///< title line above the exported chart (empty: none)
};

/// The export information of a chart of input entry `entry`: the result file base and
/// `nameTail` (e.g. "_graph") as proposed name, the input file, segment, substance and unit
/// as title ("D1_ditch.out, segment 10, Metsulfuron, µg/L").
ChartExportInfo ChartExportOf(const EditedSettings& settings, int entry,
                              const QString& resultFileBase, const QString& nameTail);

/// The chart's context menu: "Copy image to clipboard", a separator, "Save image as..."
/// (PNG or BMP) and "Save vector graphic as..." (SVG or PDF); owned by the chart. The save
/// dialogs propose the name `info` gives when they open, and the saved and copied pictures
/// carry its title.
QMenu* CreateChartMenu(QCustomPlot& chart,
                       std::function<ChartExportInfo()> info = std::function<ChartExportInfo()>());

/// Runs `paint` with the title shown above the chart (nothing added for an empty title).
void WithExportTitle(QCustomPlot& chart, const QString& title, const std::function<void()>& paint);

}  // namespace kivo::gui
