#pragma once

class QVBoxLayout;
class QWidget;

namespace kivo::gui {

/// Height of the borderless panel along the top edge of the graph and distributions pages.
inline constexpr int kPagePanelHeight = 33;

/// Gives `page` a margin-free vertical layout (returned in `layout`) whose first item is the
/// top panel, and returns that panel.
QWidget* AddTopPanel(QWidget* page, QVBoxLayout*& layout);

/// Keeps the panel's controls, as placed now, in view when the panel is narrower than they
/// are: groups of controls (those placed at most a few pixels apart, such as a caption and its
/// box) then wrap to further rows, and the panel grows by a row each time.
void WrapPanelControls(QWidget* panel);

}  // namespace kivo::gui
