#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

class QPainter;

namespace kivo::gui {

/// The logo's size in pixels (and its painting's logical size).
inline constexpr QSize kKivoLogoSize(156, 75);

/// Paints the product logo into the rectangle (0, 0, 156, 75) of a painter; the About box,
/// the splash window and the application icons all come from this one drawing.
void PaintKivoLogo(QPainter& painter);

/// Draws the product logo, 156 x 75 pixels.
QPixmap DrawKivoLogo();

/// Paints the application icon into a square of `side` pixels: the logo, scaled to the
/// square's width, on a white rounded square.
void PaintKivoIcon(QPainter& painter, int side);

/// The application icon in the usual sizes, for the program's windows.
QIcon KivoApplicationIcon();

}  // namespace kivo::gui
