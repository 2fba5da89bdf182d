#include "frontend/viewer/distributions_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "frontend/edited_settings.h"
#include "frontend/grid.h"

namespace kivo::gui {

void BuildDistributionsPage(QWidget* page, TAGrid* eventsGrid, const EditedSettings& /*settings*/,
                            THistogramTabs& tabs) {
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("The parameter distributions are not built yet."), page));
    layout->addStretch();
    auto tab = std::make_unique<TMyHistogramTab>();
    tab->eventsGrid = eventsGrid;
    tabs.push_back(std::move(tab));
}

}  // namespace kivo::gui
