/*
 * Exports a QCustomPlot chart to a file or the clipboard, and builds the chart's context menu for
 * doing so. Each menu action asks its info callback for a proposed name and a title at click time.
 * Every save or copy started from the menu runs inside WithExportTitle, which adds a title row to
 * the chart only while painting and removes it afterwards. SaveChartPicture picks PNG, BMP, SVG or
 * PDF by suffix and writes through a QSaveFile. DrawingTitle reads the topmost text back from the
 * layout, so SVG and PDF files carry the same title as the picture.
 */
#include "frontend/viewer/chart_export.h"

#include <qcustomplot.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "frontend/core/edited_settings.h"
#include "frontend/widgets/file_dialogs.h"
#include "frontend/widgets/message_boxes.h"

namespace kivo::gui {
namespace {

/// The title a saved drawing carries: the chart's topmost text (the export title while one is
/// shown, else the chart's own), "KIVO chart" for a chart without text above it.
QString DrawingTitle(QCustomPlot& chart) {
    QCPLayoutGrid* layout = chart.plotLayout();
    // Rows are walked top to bottom and columns left to right, so the row WithExportTitle inserts
    // at row 0 is found before any title further down.
    for (int row = 0; row < layout->rowCount(); ++row) {
        for (int column = 0; column < layout->columnCount(); ++column) {
            // Cells that hold other elements, such as the axis rect, give null here and are passed
            // over, as are text elements with empty text.
            const auto* text = qobject_cast<QCPTextElement*>(layout->element(row, column));
            if (text != nullptr && !text->text().isEmpty()) return text->text();
        }
    }
    return QStringLiteral("KIVO chart");
}

/// Paints the chart into a vector device (SVG or PDF) at the chart's size.
bool PaintVector(QCustomPlot& chart, QPaintDevice& device) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    // Both painter modes are switched on: vectorized output, and no caching, so nothing is drawn
    // from cached pixmaps.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    chart.toPainter(&painter, chart.width(), chart.height());
    // The result is end()'s, so a device that fails while finishing reports false.
    return painter.end();
}

bool SaveSvg(QCustomPlot& chart, QIODevice& file) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(chart.size());
    // View box and size are equal, so one SVG unit is one chart pixel.
    generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
    generator.setTitle(DrawingTitle(chart));
    // An empty output file counts as a failure even when painting itself reported success.
    return PaintVector(chart, generator) && file.size() > 0;
}

bool SavePdf(QCustomPlot& chart, QIODevice& file) {
    QPdfWriter writer(&file);
    writer.setResolution(72);  // one point per pixel of the chart
    // At 72 dots per inch the page in points equals the chart in pixels: a 650 x 400 chart gives a
    // 650 x 400 pt page, and zero margins let the drawing fill it.
    writer.setPageSize(QPageSize(QSizeF(chart.width(), chart.height()), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("KIVO GUI"));
    writer.setTitle(DrawingTitle(chart));
    return PaintVector(chart, writer);
}

/// Asks for a file name through the front end's save dialog (proposing the chart's own name)
/// and saves the picture there with its title; an existing file is replaced only on Yes.
void SaveThroughDialog(QCustomPlot& chart, const QString& defaultSuffix, const QString& filter,
                       const ChartExportInfo& info) {
    // No name is proposed when the base is empty; otherwise the suffix is appended, e.g. base
    // "run_graph" and "png" give "run_graph.png".
    const QString proposed = info.proposedBase.isEmpty()
                                 ? QString()
                                 : info.proposedBase + QLatin1Char('.') + defaultSuffix;
    const QStringList chosen = ShowFileDialog(&chart, FileDialogKind::SaveFile,
                                              {QString(), defaultSuffix, filter, proposed});
    // An empty result ends here without saving or any message.
    if (chosen.isEmpty()) return;
    const QString path = chosen.first();
    // An existing file is replaced only on Yes; any other answer returns without a message.
    if (QFileInfo::exists(path) &&
        AskConfirmation(&chart, QStringLiteral("File \"%1\" exists. Overwrite?").arg(path),
                        MessageButtons::YesNo) != MessageAnswer::Yes) {
        return;
    }
    bool saved = false;
    // The save runs inside WithExportTitle, so the title row is in the layout while painting and
    // DrawingTitle finds it for SVG and PDF.
    WithExportTitle(chart, info.title, [&]() { saved = SaveChartPicture(chart, path); });
    if (!saved) ShowError(&chart, QStringLiteral("File \"%1\" could not be written!").arg(path));
}

}  // namespace

bool SaveChartPicture(QCustomPlot& chart, const QString& path) {
    // Written beside the final name and put there only once complete: a failed save keeps
    // the earlier file.
    QSaveFile file(path);
    // A file that cannot be opened fails before any painting.
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The suffix is compared in lower case, so "Chart.SVG" is saved as SVG; an empty or unknown
    // suffix ends in the PNG branch.
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool painted = false;
    if (suffix == QLatin1String("svg")) {
        painted = SaveSvg(chart, file);
    } else if (suffix == QLatin1String("pdf")) {
        painted = SavePdf(chart, file);
    } else {
        const char* format = suffix == QLatin1String("bmp") ? "BMP" : "PNG";
        painted = chart.toPixmap(chart.width(), chart.height()).save(&file, format);
    }
    if (!painted) {
        // Discards the partly written output, so the file at path is left as it was.
        file.cancelWriting();
        return false;
    }
    // Only commit moves the finished file into place; a failing commit also returns false.
    return file.commit();
}

void CopyChartImage(QCustomPlot& chart) {
    // The clipboard receives a raster image at the chart's current widget size, never a vector
    // drawing.
    QGuiApplication::clipboard()->setImage(chart.toPixmap(chart.width(), chart.height()).toImage());
}

ChartExportInfo ChartExportOf(const EditedSettings& settings, int entry,
                              const QString& resultFileBase, const QString& nameTail) {
    const EditedInputFile& input = settings.inputFiles.at(static_cast<std::size_t>(entry));
    // The title starts with the input file's name without its folder.
    QStringList parts{FileNameWithoutDirectory(QString::fromStdString(input.fileName))};
    // Segment, substance and unit are each left out when absent, so a file without them gives just
    // its file name as title.
    if (input.segment >= 0 && settings.dataSource != conc_data) {
        parts << QStringLiteral("segment %1").arg(input.segment);
    }
    const QString substance = QString::fromStdString(settings.substanceSelection).trimmed();
    if (!substance.isEmpty()) parts << substance;
    if (!settings.unitName.empty()) parts << QString::fromStdString(settings.unitName);
    // The proposed name is the result base followed by nameTail, e.g. "D1_ditch" and "_graph" give
    // "D1_ditch_graph"; the title joins the parts with ", ".
    return {resultFileBase + nameTail, parts.join(QStringLiteral(", "))};
}

void WithExportTitle(QCustomPlot& chart, const QString& title, const std::function<void()>& paint) {
    if (title.isEmpty()) {
        paint();
        return;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    auto* element = new QCPTextElement(&chart, title, font);
    element->setTextColor(Qt::black);
    QCPLayoutGrid* layout = chart.plotLayout();
    // Inserting row 0 moves every existing element one row down, putting the title above the axis
    // rect.
    layout->insertRow(0);
    layout->addElement(0, 0, element);
    // An immediate replot lays out the new row before paint draws the chart.
    chart.replot(QCustomPlot::rpImmediateRefresh);
    paint();
    // remove deletes the element, and simplify drops the row that is then empty; the queued replot
    // redraws the widget without the title.
    layout->remove(element);
    layout->simplify();
    chart.replot(QCustomPlot::rpQueuedReplot);
}

QMenu* CreateChartMenu(QCustomPlot& chart, std::function<ChartExportInfo()> info) {
    // An empty callback is replaced by one returning empty info, so callers may pass none: then no
    // name is proposed and no title is added.
    if (!info) info = []() { return ChartExportInfo(); };
    auto* menu = new QMenu(&chart);
    // Each action calls info when triggered, so the proposal and title follow the chart's state at
    // that moment; with the chart as context object, the connection ends with the chart.
    menu->addAction(QStringLiteral("Copy image to clipboard"), &chart, [&chart, info]() {
        WithExportTitle(chart, info().title, [&chart]() { CopyChartImage(chart); });
    });
    menu->addSeparator();
    // PNG is offered first and proposed as suffix; the chosen name's suffix decides the format in
    // SaveChartPicture.
    menu->addAction(QStringLiteral("Save image as..."), &chart, [&chart, info]() {
        SaveThroughDialog(chart, QStringLiteral("png"),
                          QStringLiteral("PNG images (*.png)|*.png|Bitmap files (*.bmp)|*.bmp|"
                                         "All files (*.*)|*.*"),
                          info());
    });
    menu->addAction(QStringLiteral("Save vector graphic as..."), &chart, [&chart, info]() {
        SaveThroughDialog(chart, QStringLiteral("svg"),
                          QStringLiteral("SVG drawings (*.svg)|*.svg|PDF documents (*.pdf)|*.pdf|"
                                         "All files (*.*)|*.*"),
                          info());
    });
    return menu;
}

}  // namespace kivo::gui
