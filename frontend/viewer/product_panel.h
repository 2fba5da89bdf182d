#pragma once

#include <QSize>

class QFrame;
class QWidget;

namespace kivo::gui {

/// Builds the white product panel shared by the About box and the splash window: logo, product
/// name, version, a line and the developer and sponsor address blocks.
QFrame* BuildProductPanel(QWidget* parent, QSize size);

}  // namespace kivo::gui
