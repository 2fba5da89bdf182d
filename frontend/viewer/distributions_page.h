#pragma once

#include <memory>
#include <vector>

class QComboBox;
class QWidget;

namespace kivo::gui {

struct EditedSettings;
class TAGrid;

/// The controls of one " Parameter distributions " page of the result viewer.
struct TMyHistogramTab {
    QComboBox* thresholdSelector = nullptr;
    QComboBox* parameterSelector = nullptr;
    TAGrid* eventsGrid = nullptr;
};

/// The distribution pages of one build of the result viewer, in page order.
using THistogramTabs = std::vector<std::unique_ptr<TMyHistogramTab>>;

/// Builds the " Parameter distributions " page into `page` from the events grid of the same
/// entry, appends its record to `tabs` and shows the first distribution.
void BuildDistributionsPage(QWidget* page, TAGrid* eventsGrid, const EditedSettings& settings, THistogramTabs& tabs);

}  // namespace kivo::gui
