// Writes the application icon, drawn like the About box logo, as SVG and PNG files:
//   make_icons OUTPUT_DIR NAME  ->  OUTPUT_DIR/NAME.svg, OUTPUT_DIR/<N>x<N>/NAME.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "frontend/viewer/kivo_logo.h"

namespace {

// The SVG's size and view box share this side, so the drawing covers the whole view box.
constexpr int kSvgSide = 160;
// One PNG is written per side, each into its own "<N>x<N>" folder.
constexpr int kPngSides[] = {16, 24, 32, 48, 64, 128, 256};

bool WriteSvg(const QString& path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(kSvgSide, kSvgSide));
    generator.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
    generator.setTitle(QStringLiteral("KIVO"));
    generator.setDescription(QStringLiteral("KIVO - Kivoscope application icon"));
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    kivo::gui::PaintKivoIcon(painter, kSvgSide);
    // The result of end() is returned so that a failed SVG write turns into exit code 1.
    return painter.end();
}

bool WritePng(const QString& path, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared to transparent to leave the area
    // outside the logo see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    kivo::gui::PaintKivoIcon(painter, side);
    painter.end();
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    // The wrong number of arguments prints the usage and exits with 2, which is kept apart from 1
    // for a failed write.
    if (argc != 3) {
        std::fputs("usage: make_icons OUTPUT_DIR NAME\n", stderr);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    // The && chain stops at the first failure: once written is false, no further folder is made
    // and no further PNG is drawn.
    bool written = output.mkpath(QStringLiteral(".")) &&
                   WriteSvg(output.filePath(name + QStringLiteral(".svg")));
    for (int side : kPngSides) {
        const QString folder = QStringLiteral("%1x%1").arg(side);
        written = written && output.mkpath(folder) &&
                  WritePng(output.filePath(folder + QLatin1Char('/') + name + ".png"), side);
    }
    if (!written) std::fprintf(stderr, "make_icons: cannot write the icons into %s\n", argv[1]);
    return written ? 0 : 1;
}
