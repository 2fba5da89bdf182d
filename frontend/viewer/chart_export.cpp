#include "frontend/viewer/chart_export.h"

#include <qcustomplot.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "frontend/file_dialogs.h"
#include "frontend/message_boxes.h"

namespace kivo::gui {
namespace {

/// Paints the chart into a vector device (SVG or PDF) at the chart's size.
bool PaintVector(QCustomPlot& chart, QPaintDevice& device) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, chart.width(), chart.height());
    return painter.end();
}

bool SaveSvg(QCustomPlot& chart, const QString& path) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(chart.size());
    generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
    generator.setTitle(QStringLiteral("KIVO chart"));
    return PaintVector(chart, generator) && QFileInfo(path).size() > 0;
}

bool SavePdf(QCustomPlot& chart, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(72);  // one point per pixel of the chart
    writer.setPageSize(QPageSize(QSizeF(chart.width(), chart.height()), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("KIVO GUI"));
    return PaintVector(chart, writer);
}

/// Asks for a file name through the front end's save dialog and saves the picture there.
void SaveThroughDialog(QCustomPlot& chart, const QString& defaultSuffix, const QString& filter) {
    const QStringList chosen = ShowFileDialog(&chart, FileDialogKind::SaveFile,
                                              {QString(), defaultSuffix, filter, QString()});
    if (chosen.isEmpty()) return;
    if (!SaveChartPicture(chart, chosen.first())) {
        ShowError(&chart, QStringLiteral("File \"%1\" could not be written!").arg(chosen.first()));
    }
}

}  // namespace

bool SaveChartPicture(QCustomPlot& chart, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) return SaveSvg(chart, path);
    if (suffix == QLatin1String("pdf")) return SavePdf(chart, path);
    const char* format = suffix == QLatin1String("bmp") ? "BMP" : "PNG";
    return chart.toPixmap(chart.width(), chart.height()).save(path, format);
}

void CopyChartImage(QCustomPlot& chart) {
    QGuiApplication::clipboard()->setImage(chart.toPixmap(chart.width(), chart.height()).toImage());
}

QMenu* CreateChartMenu(QCustomPlot& chart) {
    auto* menu = new QMenu(&chart);
    menu->addAction(QStringLiteral("Copy image to clipboard"), &chart,
                    [&chart]() { CopyChartImage(chart); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Save image as..."), &chart, [&chart]() {
        SaveThroughDialog(chart, QStringLiteral("png"),
                          QStringLiteral("PNG images (*.png)|*.png|Bitmap files (*.bmp)|*.bmp|"
                                         "All files (*.*)|*.*"));
    });
    menu->addAction(QStringLiteral("Save vector graphic as..."), &chart, [&chart]() {
        SaveThroughDialog(chart, QStringLiteral("svg"),
                          QStringLiteral("SVG drawings (*.svg)|*.svg|PDF documents (*.pdf)|*.pdf|"
                                         "All files (*.*)|*.*"));
    });
    return menu;
}

}  // namespace kivo::gui
