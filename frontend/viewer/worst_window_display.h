#pragma once

#include <QLocale>
#include <QString>
#include <memory>

#include "common/result_reader.h"
#include "frontend/core/graph_navigation.h"
#include "frontend/core/worst_window.h"

class QAbstractItemView;
class QTabWidget;
class QWidget;

namespace kivo::gui {

class TGraphChart;

/// The label of a worst window: its length, start, end and TWAC with its unit; with calendar
/// dates the start and end as dates (the date-time serial is t + `serialOffset`).
QString WorstWindowLabel(const WorstWindow& worst, int days, bool calendarDates,
                         double serialOffset, const QString& unitName,
                         const QLocale& locale = QLocale());

/// The time span that shows an event from `start` lasting `duration` days with a fifth of
/// its length as margin on each side (a fifth of an hour for an event without length).
AxisSpan EventView(double start, double duration);

/// Shades the worst window of `days` days of `series` on the chart, labels it and returns it;
/// 0 removes it. The label stays inside the plot, beside the window where there is room; the
/// unit comes from the chart's "unitName" property.
WorstWindow ShowWorstWindow(TGraphChart& chart, const ExactSeries& series, int days);

/// Adds "Show worst window" (off, the ten fixed window sizes and the user window, taken from
/// the chart's "userWindowSize" property) to the graph page's top panel, right of its other
/// controls. The series file is read in full precision when a window is first chosen.
void AddWorstWindowSelector(QWidget* panel, TGraphChart& chart, const QString& seriesFile);

/// Chooses the worst window of `days` on a graph page; `userWindow` picks the user window's
/// entry. False when the page has no selector with that choice.
bool SelectWorstWindow(QWidget* graphPage, int days, bool userWindow);

/// Shows the time span on the chart and scales the concentration axis to the data in it.
void ZoomChartTo(TGraphChart& chart, AxisSpan span);

/// Shows `graphPage` of `pages` and, once its series has been read, zooms it to the event
/// from `start` lasting `duration` days.
void OpenGraphAtEvent(QTabWidget& pages, QWidget* graphPage, double start, double duration);

/// Double-clicking an event row opens the graph page zoomed to that event; double-clicking a
/// "Max" row of the moving window table shows that window as the worst window. Both wait
/// until the page has read its series. The numbers come from the records the grids' models
/// show.
void ConnectTablesToGraph(QTabWidget& pages, QAbstractItemView& events,
                          QAbstractItemView& movingWindows, QWidget* graphPage);

}  // namespace kivo::gui
