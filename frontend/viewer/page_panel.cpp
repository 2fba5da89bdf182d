#include "frontend/viewer/page_panel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kivo::gui {

QWidget* AddTopPanel(QWidget* page, QVBoxLayout*& layout) {
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* panel = new QWidget(page);
    panel->setFixedHeight(kPagePanelHeight);
    layout->addWidget(panel);
    return panel;
}

}  // namespace kivo::gui
