/*
 * Paints the product logo with QPainter in fixed 156 x 75 coordinates: a white field, a light band
 * carrying the name at the right, a curve whose part above a dashed threshold is shaded, and a
 * border. DrawKivoLogo renders it to a pixmap. PaintKivoIcon scales the same painting into a
 * rounded square, and KivoApplicationIcon renders that icon at seven sizes. The painting functions
 * save and restore the painter around their changes.
 */
#include "frontend/viewer/kivo_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace kivo::gui {
namespace {

const QColor kLogoBlue(20, 70, 150);

/// A concentration curve crossing a dashed threshold, the part above it shaded.
void DrawCurveAndThreshold(QPainter& painter) {
    // The open path is closed for the fill by intersecting it with the rectangle above y = 38,
    // where smaller y is higher. The fill is painted before the stroke so the curve stays on top.
    QPainterPath curve(QPointF(6, 64));
    curve.cubicTo(22, 64, 26, 12, 42, 14);
    curve.cubicTo(56, 16, 58, 56, 74, 52);
    curve.cubicTo(88, 48, 90, 30, 104, 30);
    curve.cubicTo(120, 30, 126, 62, 150, 64);
    const qreal thresholdY = 38;
    QPainterPath above;
    above.addRect(0, 0, kKivoLogoSize.width(), thresholdY);
    painter.fillPath(curve.intersected(above), QColor(230, 120, 60, 110));
    painter.setPen(QPen(kLogoBlue, 2.5));
    painter.drawPath(curve);
    painter.setPen(QPen(QColor(210, 60, 30), 1.5, Qt::DashLine));
    painter.drawLine(QPointF(4, thresholdY), QPointF(152, thresholdY));
}

}  // namespace

void PaintKivoLogo(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.fillRect(QRect(QPoint(0, 0), kKivoLogoSize), Qt::white);
    // The band covers y 56 to 75, the same rectangle the name is drawn in.
    painter.fillRect(QRect(0, 56, kKivoLogoSize.width(), 19), QColor(205, 228, 245));
    DrawCurveAndThreshold(painter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kLogoBlue);
    painter.drawText(QRect(0, 56, kKivoLogoSize.width() - 6, 19), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("KIVO"));
    painter.setPen(QPen(kLogoBlue, 1));
    // The half-pixel inset puts the 1-pixel border on pixel centres inside the image.
    painter.drawRect(QRectF(0.5, 0.5, kKivoLogoSize.width() - 1, kKivoLogoSize.height() - 1));
    painter.restore();
}

QPixmap DrawKivoLogo() {
    QPixmap logo(kKivoLogoSize);
    logo.fill(Qt::white);
    QPainter painter(&logo);
    PaintKivoLogo(painter);
    return logo;
}

void PaintKivoIcon(QPainter& painter, int side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 160 logical units span the side. Example: side 32 gives a scale of 0.2.
    const qreal unit = side / 160.0;
    painter.scale(unit, unit);
    painter.setPen(QPen(kLogoBlue, 4));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2, 2, 156, 156), 20, 20);
    const qreal logoScale = 148.0 / kKivoLogoSize.width();
    // The logo is 148 units wide, so it is about 71.2 units tall. It is centred on y = 80, which
    // puts its top at about 44.4.
    painter.translate(6, 80 - kKivoLogoSize.height() * logoScale / 2);
    painter.scale(logoScale, logoScale);
    PaintKivoLogo(painter);
    painter.restore();
}

QIcon KivoApplicationIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        // The transparent fill keeps the corners outside the rounded square clear. end() finishes
        // painting before the pixmap is added.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        PaintKivoIcon(painter, side);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kivo::gui
