#pragma once

class QVBoxLayout;
class QWidget;

namespace kivo::gui {

/// Height of the borderless panel along the top edge of the graph and distributions pages.
inline constexpr int kPagePanelHeight = 33;

/// Gives `page` a margin-free vertical layout (returned in `layout`) whose first item is the
/// top panel, and returns that panel.
QWidget* AddTopPanel(QWidget* page, QVBoxLayout*& layout);

}  // namespace kivo::gui
