#pragma once

#include <qcustomplot.h>

#include <QPoint>
#include <QStringList>
#include <vector>

#include "frontend/core/window_profile.h"
#include "frontend/viewer/pan_drag.h"

class QMenu;

namespace kivo::gui {

/// What the window profile chart draws.
struct ProfileView {
    std::vector<ProfileWindow> windows;
    std::vector<ProfileLine> lines;
    QStringList labels;              ///< per line: the file's caption
    QStringList paths;               ///< per line: the file's full path, for its tool tip
    QStringList withoutValues;       ///< captions of the files that have no values to draw
    std::vector<double> thresholds;  ///< horizontal lines (drawn for TWAC only)
    double rac = 0.0;                ///< regulatory acceptable concentration
    bool hasRac = false;             ///< draw the RAC line and mark the points above it
    QString title;
    QString valueTitle;  ///< title of the value axis
};

/// The points of `view` above its RAC, as (window days, value); none without a RAC.
std::vector<QPointF> PointsAboveRac(const ProfileView& view);

/// The window profile: window size (logarithmic, ticks at the window sizes) against TWAC or
/// AUC, one line with markers per input file. Navigation as on the concentration graph:
/// rectangle zoom with the left button, panning with the right or middle button, the wheel
/// zooms around the cursor, a right click opens the context menu.
class TWindowProfileChart : public QCustomPlot {
    Q_OBJECT

  public:
    explicit TWindowProfileChart(QWidget* parent = nullptr);

    /// Draws `view` afresh and shows all of it.
    void showProfile(const ProfileView& view);
    /// The buttons' navigation, in the axis's logarithmic space.
    void zoomIn();
    void zoomOut();
    void scrollLeft();
    void scrollRight();
    /// Shows all windows and all values.
    void resetView();
    /// The menu a right click opens.
    void setContextMenu(QMenu* menu) { menu_ = menu; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void setLogSpan(double lower, double upper);
    /// Puts as many legend entries side by side as the chart's width holds; the legend's height.
    int fitLegendColumns();
    /// Puts the legend, where it fits, and the note below the plot.
    void arrangeFooter();
    /// Leaves out the window labels that would overlap their left neighbour's.
    void thinWindowLabels();
    /// Shows the legend (below the plot) and the note on files without values as needed.
    void showFooter(bool legendWanted, const QStringList& withoutValues);
    QCPTextElement* title_ = nullptr;
    QCPLayoutGrid* footer_ = nullptr;     ///< below the plot: legend, then the note
    QCPTextElement* note_ = nullptr;      ///< names the files without values
    std::vector<ProfileWindow> windows_;  ///< the windows the axis labels
    QStringList paths_;                   ///< per line the file's path
    bool legendWanted_ = false;
    QStringList withoutValues_;
    QMenu* menu_ = nullptr;
    double xLow_ = 1.0, xHigh_ = 100.0, yHigh_ = 1.0;
    TPanDrag panDrag_;
};

}  // namespace kivo::gui
