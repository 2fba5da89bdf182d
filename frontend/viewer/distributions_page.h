#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "common/result_reader.h"
#include "frontend/viewer/chart_export.h"

class QComboBox;
class QCustomPlot;
class QCPBars;
class QCPTextElement;
class QWidget;

namespace kivo::gui {

struct EditedSettings;
class TAGrid;

/// The controls of one " Parameter distributions " page of the result viewer.
struct TMyHistogramTab {
    QComboBox* thresholdSelector = nullptr;
    QComboBox* parameterSelector = nullptr;
    QCustomPlot* chart = nullptr;
    TAGrid* valuesGrid = nullptr;
    std::shared_ptr<const kivo::EventsTable> events;  ///< the events the values come from
    QCPBars* series = nullptr;
    QCPTextElement* title = nullptr;  ///< the chart's title above the bars
    QCPTextElement* foot = nullptr;   ///< the chart's foot text below the axis
    QWidget* noDataLabel = nullptr;   ///< "No data found." in place of the chart
    QString unitName;                 ///< unit of the settings the page was built from
    float unitFactor = 1.0f;
};

/// The distribution pages of one build of the result viewer, in page order.
using THistogramTabs = std::vector<std::unique_ptr<TMyHistogramTab>>;

/// Builds the " Parameter distributions " page into `page` from the events of the same entry
/// (as read from its events table), appends its record to `tabs` and shows the first
/// distribution. Exported pictures are proposed as `exportInfo`'s base +
/// "_distribution_<parameter>" and titled with its title and the threshold.
void BuildDistributionsPage(QWidget* page, std::shared_ptr<const kivo::EventsTable> events,
                            const EditedSettings& settings, THistogramTabs& tabs,
                            const ChartExportInfo& exportInfo = {});

/// Recomputes the value list and histogram of the page whose selector `trigger` is (found by
/// the selector's "tag" property, the record's index in `tabs`).
void UpdateHistogram(THistogramTabs& tabs, QComboBox* trigger);

}  // namespace kivo::gui
