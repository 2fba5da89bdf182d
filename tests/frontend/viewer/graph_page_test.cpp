/*
 * Tests the concentration graph page and the pure functions behind it. Covered are the choice of
 * series file per data source and a missing file's notice. Also covered are the concentration and
 * threshold lines, the button and mouse navigation with the span arithmetic it uses, and the axis
 * label formats. The remaining tests cover reading errors, the context menu's copy and save
 * actions, and event shading. They also compare shaded spans with an engine run, and check date
 * and log axes, control wrapping, thinning of value ticks, point reduction and background reading.
 * initTestCase writes a 101-row series file into a temporary folder that most tests share. The
 * GraphPage helper builds a page from that file at once and finds the chart and its buttons. Tests
 * that change the C library locale set it back to "C".
 */
#include "frontend/viewer/graph_page.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QXmlStreamReader>
#include <clocale>
#include <memory>

#include "common/number_formats.h"
#include "common/result_reader.h"
#include "frontend/core/edited_settings.h"
#include "frontend/core/graph_navigation.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/graph_series.h"
#include "frontend/viewer/page_panel.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using kivo::gui::test::DialogRecorder;
using kivo::gui::test::MessageRecorder;
using kivo::gui::test::ReadBytes;
using kivo::gui::test::WriteBytes;

namespace {

/// Header lines as the engine writes them (21 comment lines), then the rows.
QByteArray SeriesText(const QList<QPair<double, QByteArray>>& rows) {
    // Writes 20 comment lines plus a header, 21 lines in all, then one row per pair. Each row
    // holds a date, t and the concentration, tab-separated and ending in CRLF. The date is
    // 1980-01-01 plus t days, written in the C locale with "-00h00" added. For example, t = 31
    // becomes "01-Feb-1980-00h00\t31\t…".
    QByteArray text;
    for (int i = 0; i < 20; ++i) text += "# comment line\r\n";
    text += "# Date/Time\t\t\tt\t\tConcentration\r\n";
    const QDate start(1980, 1, 1);
    for (const auto& [t, concentration] : rows) {
        const QDate date = start.addDays(static_cast<qint64>(t));
        text += QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")).toLatin1() + "-00h00\t" +
                QByteArray::number(t) + "\t" + concentration + "\r\n";
    }
    return text;
}

/// Rows t = 0 to 100 with a concentration peak of 2 at t = 50 and 0.5 at both ends.
QByteArray HundredDays() {
    QList<QPair<double, QByteArray>> rows;
    for (int t = 0; t <= 100; ++t) {
        // t = 50 has 2.0, t 41 to 59 otherwise have 1.0, and every other t has 0.5. The stretch
        // above 0.8 is therefore t 41 to 59, and only t 50 is above 1.5.
        const double c = t == 50 ? 2.0 : (t > 40 && t < 60 ? 1.0 : 0.5);
        rows.append({double(t), QByteArray::number(c)});
    }
    return SeriesText(rows);
}

EditedSettings ConcentrationFileSettings(const QString& file, std::vector<double> thresholds) {
    EditedSettings settings;
    // Data source 1 reads the input file itself as the series file, as the "concentration file"
    // row of seriesFilePerDataSource shows.
    settings.dataSource = 1;
    settings.inputFiles = {{file.toStdString(), -1}};
    settings.thresholdLevels = std::move(thresholds);
    settings.unitName = "µg/L";
    return settings;
}

/// A page built for one concentration file.
struct GraphPage {
    // Owned by the helper, so the page and its children are destroyed together with it.
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    // The return value of BuildGraphPage. It is false for a missing file.
    bool built = false;

    GraphPage(const QString& file, std::vector<double> thresholds) {
        // The page is sized before it is built, so the chart starts with a usable size. The base
        // path is used only for proposed save names. SeriesReading::Now reads the file before
        // returning, so the chart already holds its data.
        page->resize(900, 500);
        built = BuildGraphPage(page.get(), ConcentrationFileSettings(file, std::move(thresholds)),
                               0, QStringLiteral("/unused/base"), SeriesReading::Now);
    }
    // Null when the build failed, as in missingFileShowsBlueNotice.
    TGraphChart* chart() const { return page->findChild<TGraphChart*>(); }
    // Finds a tool button by its tool tip. If none matches, the calling test fails.
    void click(const QString& hint) const {
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            if (button->toolTip() == hint) return button->click();
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + hint));
    }
    // The time axis range, in days.
    QCPRange time() const { return chart()->xAxis->range(); }
};

}  // namespace

class GraphPageTest : public QObject {
    Q_OBJECT

  private:
    // Lives as long as the test object, so hundredDays_ stays on disk for every test.
    QTemporaryDir dir_;
    QString hundredDays_;

  private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        // Written once and then read by most of the tests that build a page.
        hundredDays_ = dir_.filePath(QStringLiteral("hundred.con"));
        WriteBytes(hundredDays_, HundredDays());
    }

    void seriesFilePerDataSource_data() {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QString>("expected");
        // For data sources 2 and 0 the series file is the output base plus ".con". For source 1 it
        // is the input file of the chosen entry; entry 1 is "/in/x.out".
        QTest::newRow("TOXSWA 4.4.3") << 2 << "/out/x_seg3.con";
        QTest::newRow("TOXSWA .cwa") << 0 << "/out/x_seg3.con";
        QTest::newRow("concentration file") << 1 << "/in/x.out";
    }
    void seriesFilePerDataSource() {
        QFETCH(int, dataSource);
        QFETCH(QString, expected);
        EditedSettings settings;
        settings.dataSource = dataSource;
        settings.inputFiles = {{"/in/y.out", 1}, {"/in/x.out", 3}};
        QCOMPARE(SeriesFileOfEntry(settings, 1, QStringLiteral("/out/x_seg3")), expected);
    }

    void missingFileShowsBlueNotice() {
        MessageRecorder messages;
        const QString missing = dir_.filePath(QStringLiteral("absent.con"));
        // The file does not exist, so BuildGraphPage returns false.
        GraphPage page(missing, {0.1});
        QVERIFY(!page.built);
        QVERIFY(page.chart() == nullptr);
        // A failed build leaves no chart and no navigation buttons.
        QVERIFY(page.page->findChildren<QToolButton*>().isEmpty());
        auto* notice = page.page->findChild<QLabel*>(QStringLiteral("SeriesFileNotice"));
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->text(), QStringLiteral("File \"%1\" not found!").arg(missing));
        QVERIFY(notice->styleSheet().contains(QStringLiteral("blue")));
        // The notice appears in the page itself, with no message box.
        QVERIFY(messages.shown.isEmpty());
    }

    void concentrationLineAndThresholds() {
        GraphPage page(hundredDays_, {0.1, 1.0, 3.0});
        QVERIFY(page.built);
        TGraphChart* chart = page.chart();
        // The chart's "tag" property is compared with 10.
        QCOMPARE(chart->property("tag").toInt(), 10);
        // One concentration line plus one line per threshold, three here.
        QCOMPARE(chart->graphCount(), 4);
        QCPGraph* series = chart->graph(0);
        QCOMPARE(series->name(), QStringLiteral("Concentration"));
        QCOMPARE(series->pen().color(), QColor(Qt::black));
        QCOMPARE(series->dataCount(), 101);
        // Threshold lines are named by their index, drawn grey and dotted, and each has just two
        // points, at the first and last t.
        for (int i = 0; i < 3; ++i) {
            QCPGraph* line = chart->graph(i + 1);
            QCOMPARE(line->name(), QStringLiteral("Threshold: %1").arg(i));
            QCOMPARE(line->pen().color(), QColor(0x80, 0x80, 0x80));
            QCOMPARE(line->pen().style(), Qt::DotLine);
            QCOMPARE(line->dataCount(), 2);
            QCOMPARE(line->data()->at(0)->key, 0.0);
            QCOMPARE(line->data()->at(1)->key, 100.0);
        }
        QCOMPARE(chart->graph(3)->data()->at(0)->value, 3.0);
        QCOMPARE(chart->yAxis->label(), QStringLiteral("Concentration [µg/L]"));
        QCOMPARE(chart->xAxis->label(), QStringLiteral("t [days]"));
        // The time axis spans the data; the concentration axis starts at 0 and leaves a
        // twentieth above the highest point.
        QCOMPARE(page.time().lower, 0.0);
        QCOMPARE(page.time().upper, 100.0);
        QCOMPARE(chart->yAxis->range().lower, 0.0);
        // The thresholds count towards the top of the axis: the largest value is 3, and 3 + 3/20 =
        // 3.15.
        QCOMPARE(chart->yAxis->range().upper, 3.15);
    }

    void buttonsZoomAndScroll() {
        GraphPage page(hundredDays_, {});
        // The view already starts at the data, so scrolling left changes nothing.
        page.click(QStringLiteral("Scroll left"));
        QCOMPARE(page.time().lower, 0.0);
        QCOMPARE(page.time().upper, 100.0);
        page.click(QStringLiteral("Zoom in"));
        // Zoom in trims a tenth of the width from each side: 0 to 100 becomes 10 to 90.
        QCOMPARE(page.time().lower, 10.0);
        QCOMPARE(page.time().upper, 90.0);
        page.click(QStringLiteral("Scroll left"));
        // A scroll moves the view by a twentieth of its width, 80 / 20 = 4 days.
        QCOMPARE(page.time().lower, 6.0);
        QCOMPARE(page.time().upper, 86.0);
        page.click(QStringLiteral("Scroll right"));
        page.click(QStringLiteral("Zoom out"));
        // Zoom out widens each side by a ninth of the width: 80/9 ≈ 8.889 days, giving about 1.111
        // to 98.889.
        QVERIFY(qAbs(page.time().lower - 1.1111111111111) < 1e-9);
        QVERIFY(qAbs(page.time().upper - 98.8888888888889) < 1e-9);
        page.click(QStringLiteral("Zoom out"));
        // A second zoom out would pass both data ends, so it stops at 0 to 100.
        QCOMPARE(page.time().lower, 0.0);
        QCOMPARE(page.time().upper, 100.0);
        page.click(QStringLiteral("Scroll right"));
        QCOMPARE(page.time().upper, 100.0);
    }

    void navigationArithmetic_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("expectedMin");
        QTest::addColumn<double>("expectedMax");
        // Each zoom and scroll step worked through with numbers: zooming out from 1 to 99 is held
        // at 0 to 100, and a scroll of a twentieth that would pass t = 0 stops there with the
        // width kept. Scrolling right moves 10 to 50 by 40/20 = 2 days.
        QTest::newRow("zoom in") << "in" << 0.0 << 100.0 << 10.0 << 90.0;
        QTest::newRow("zoom out") << "out" << 10.0 << 90.0 << 10.0 - 80.0 / 9 << 90.0 + 80.0 / 9;
        QTest::newRow("zoom out at the limits") << "out" << 1.0 << 99.0 << 0.0 << 100.0;
        QTest::newRow("scroll left at the start") << "left" << 0.0 << 50.0 << 0.0 << 50.0;
        QTest::newRow("scroll left near the start") << "left" << 1.0 << 51.0 << 0.0 << 50.0;
        QTest::newRow("scroll right") << "right" << 10.0 << 50.0 << 12.0 << 52.0;
        QTest::newRow("scroll right at the end") << "right" << 50.0 << 100.0 << 50.0 << 100.0;
        // One wheel step at t = 20 scales both distances to the cursor by 0.85: 20 becomes 17 and
        // 80 becomes 68, giving 3 to 88. A pan moves the view by the given days, keeps its width
        // and stops at the data ends. A view already wider than the data stays as it is.
        QTest::newRow("wheel in around 20") << "wheel" << 0.0 << 100.0 << 3.0 << 88.0;
        QTest::newRow("pan back by 20") << "pan back" << 30.0 << 60.0 << 10.0 << 40.0;
        QTest::newRow("pan back beyond the start") << "pan back" << 10.0 << 40.0 << 0.0 << 30.0;
        QTest::newRow("pan on beyond the end") << "pan on" << 60.0 << 90.0 << 70.0 << 100.0;
        QTest::newRow("pan a view wider than the data")
            << "pan on" << -5.0 << 105.0 << -5.0 << 105.0;
    }
    void navigationArithmetic() {
        QFETCH(QString, step);
        QFETCH(double, min);
        QFETCH(double, max);
        // Only the function that matches the row's step changes the span. The data run from t 0 to
        // t 100.
        AxisSpan span{min, max};
        if (step == QLatin1String("in")) span = ZoomedIn(span);
        if (step == QLatin1String("out")) span = ZoomedOut(span, 0.0, 100.0);
        if (step == QLatin1String("left")) span = ScrolledLeft(span, 0.0);
        if (step == QLatin1String("right")) span = ScrolledRight(span, 100.0);
        if (step == QLatin1String("wheel")) span = WheelZoomed(span, 20.0, 1.0);
        if (step == QLatin1String("pan back")) span = Panned(span, -20.0, 0.0, 100.0);
        if (step == QLatin1String("pan on")) span = Panned(span, 20.0, 0.0, 100.0);
        QFETCH(double, expectedMin);
        QFETCH(double, expectedMax);
        QVERIFY(qAbs(span.min - expectedMin) < 1e-9);
        QVERIFY(qAbs(span.max - expectedMax) < 1e-9);
    }

    void resetShowsAllDataFromSmallestY() {
        GraphPage page(hundredDays_, {0.8});
        page.click(QStringLiteral("Zoom in"));
        // A manual y range that the reset must discard.
        page.chart()->yAxis->setRange(0.7, 0.9);
        page.click(QStringLiteral("Reset zoom"));
        QCOMPARE(page.time().lower, 0.0);
        QCOMPARE(page.time().upper, 100.0);
        // After a reset the y axis starts at the smallest value, 0.5, and ends a twentieth of the
        // value range above the top: 2 + 1.5/20 = 2.075. The 0.8 threshold lies inside this range.
        QCOMPARE(page.chart()->yAxis->range().lower, 0.5);
        QCOMPARE(page.chart()->yAxis->range().upper, 2.075);
    }

    void exponentLabels_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        // Values with a magnitude below 1e-10, including 0, are labelled "0". Other values get two
        // decimals, "E", a sign and the exponent without leading zeros, for example 1500 gives
        // "1.50E+3".
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("below 1e-10") << -9e-11 << "0";
        QTest::newRow("0.000015") << 0.000015 << "1.50E-5";
        QTest::newRow("1500") << 1500.0 << "1.50E+3";
        QTest::newRow("1") << 1.0 << "1.00E+0";
        QTest::newRow("negative") << -2.5e-7 << "-2.50E-7";
        QTest::newRow("large exponent") << 1.234e123 << "1.23E+123";
    }
    void exponentLabels() {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(ExponentLabelText(value, QLocale::c()), label);
    }

    void exponentLabelsUseTheRegionalSeparator() {
        const QLocale german(QLocale::German, QLocale::Germany);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        // The decimal separator comes from the QLocale passed in, not from the C library locale.
        QCOMPARE(ExponentLabelText(0.000015, german), QStringLiteral("1,50E-5"));
        QCOMPARE(ExponentLabelText(0.000015, QLocale::c()), QStringLiteral("1.50E-5"));
        std::setlocale(LC_ALL, "C");
        // With the third argument false, 1e-12 keeps its own label instead of "0".
        QCOMPARE(ExponentLabelText(1e-12, QLocale::c(), false), QStringLiteral("1.00E-12"));
        // Grouped labels use thousands separators and drop trailing zeros, so 2.0 gives "2".
        QCOMPARE(GroupedLabelText(12345.5, QLocale::c()), QStringLiteral("12,345.5"));
        QCOMPARE(GroupedLabelText(2.0, QLocale::c()), QStringLiteral("2"));
    }

    void nonNumericRowStopsReading() {
        // The row at t = 2 is not a number, so reading stops there and keeps only the first two
        // rows.
        QByteArray text = SeriesText({{0, "1.5"}, {1, "2.5"}, {2, "abc"}, {3, "4.5"}});
        const QString file = dir_.filePath(QStringLiteral("broken.con"));
        WriteBytes(file, text);
        MessageRecorder messages;
        GraphPage page(file, {1.0});
        // The page is still built from the rows read, and one information message names the file.
        QVERIFY(page.built);
        QCOMPARE(page.chart()->graph(0)->dataCount(), 2);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].kind, MessageKind::Information);
        // The threshold lines end at t 1, the last row that was read.
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Error while reading file file \"%1\"!").arg(file));
        // The thresholds still span the rows read.
        QCOMPARE(page.chart()->graph(1)->data()->at(1)->key, 1.0);
    }

    void everyRowOfAUserFileIsPlotted() {
        // Two comment lines in a row, then rows: the viewer reads every row as the engine does.
        const QString file = dir_.filePath(QStringLiteral("user.con"));
        // The rows here are separated by spaces and broken up by comment lines. All three rows
        // must still be plotted.
        WriteBytes(file,
                   "# a\n# b\n01-Jan-1980-00h00 0 1\n02-Jan-1980-00h00 1 2\n# c\n# d\n"
                   "03-Jan-1980-00h00 2 3\n");
        GraphPage page(file, {});
        QCOMPARE(page.chart()->graph(0)->dataCount(), 3);
    }

    void savedPicturesOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("action");
        // Action 3 saves SVG and PDF, and action 2 saves PNG and BMP.
        QTest::newRow("SVG") << "chart.svg" << 3;
        QTest::newRow("PDF") << "chart.pdf" << 3;
        QTest::newRow("PNG") << "chart.png" << 2;
        QTest::newRow("BMP") << "chart.bmp" << 2;
    }
    void savedPicturesOpen() {
        QFETCH(QString, name);
        QFETCH(int, action);
        GraphPage page(hundredDays_, {1.0});
        auto* menu = page.chart()->findChild<QMenu*>();
        QVERIFY(menu != nullptr);
        const QList<QAction*> actions = menu->actions();
        // The menu has four actions: copy, a separator and the two save actions.
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->text(), QStringLiteral("Copy image to clipboard"));
        QVERIFY(actions[1]->isSeparator());
        DialogRecorder dialogs;
        const QString path = dir_.filePath(name);
        dialogs.answers.append({path});
        actions[action]->trigger();
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, FileDialogKind::SaveFile);
        // Proposed beside the results, named after them.
        QCOMPARE(dialogs.requests[0].request.presetPath,
                 QStringLiteral("/unused/base_graph.") + dialogs.requests[0].request.defaultSuffix);
        // The file chosen in the recorded dialog.
        const QByteArray bytes = ReadBytes(path);
        if (name.endsWith(QLatin1String(".svg"))) {
            QCOMPARE(dialogs.requests[0].request.defaultSuffix, QStringLiteral("svg"));
            QXmlStreamReader xml(bytes);
            int elements = 0;
            while (!xml.atEnd()) elements += xml.readNext() == QXmlStreamReader::StartElement;
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QVERIFY(elements > 10);
            QVERIFY(QSvgRenderer(bytes).isValid());
            QVERIFY(bytes.contains("<path") || bytes.contains("<polyline"));
            // The picture names what it shows: file and unit.
            QVERIFY(bytes.contains("hundred.con, \xc2\xb5g/L"));

            // Saving over it again asks first; No keeps the file.
            MessageRecorder messages;
            // The answer queued for the overwrite question.
            messages.answers.append(MessageAnswer::No);
            // The file is cut to 3 bytes first. If its size is unchanged after the save, "No" kept
            // the file as it was.
            QFile::resize(path, 3);
            dialogs.answers.append({path});
            actions[action]->trigger();
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].text,
                     QStringLiteral("File \"%1\" exists. Overwrite?").arg(path));
            QCOMPARE(QFileInfo(path).size(), 3);
        } else if (name.endsWith(QLatin1String(".pdf"))) {
            QVERIFY(bytes.startsWith("%PDF"));
        } else {
            // The raster action proposes "png" even for the BMP row. The BMP row's type comes only
            // from the name chosen in the dialog.
            QCOMPARE(dialogs.requests[0].request.defaultSuffix, QStringLiteral("png"));
            QImage image;
            QVERIFY(image.loadFromData(bytes, name.endsWith(QLatin1String("png")) ? "PNG" : "BMP"));
            // Raster pictures have the chart widget's pixel size.
            QCOMPARE(image.size(), page.chart()->size());
        }
    }

    void copyPutsAnImageOnTheClipboard() {
        GraphPage page(hundredDays_, {});
        // Action 0 copies the chart as an image of the same size.
        page.chart()->findChild<QMenu*>()->actions()[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), page.chart()->size());
    }

    void shadingMarksTheStretchesAboveTheChosenThreshold() {
        GraphPage page(hundredDays_, {0.8, 1.5});
        auto* shade = page.page->findChild<QCheckBox*>(QStringLiteral("ShadeEventsCheck"));
        auto* level = page.page->findChild<QComboBox*>(QStringLiteral("ShadeLevelSelector"));
        // The shading selector lists the thresholds in three-digit scientific form. Index 1 is
        // 1.5.
        QCOMPARE(level->itemText(1), QStringLiteral("1.500e+00"));
        // Nothing is shaded until the box is checked.
        QCOMPARE(page.chart()->itemCount(), 0);
        shade->setChecked(true);
        QCOMPARE(page.chart()->itemCount(), 1);
        auto* rect = qobject_cast<QCPItemRect*>(page.chart()->item(0));
        // Above 0.8, the samples run from t 41 to 59. The shading ends at t 60, the first sample
        // below the threshold.
        QCOMPARE(rect->topLeft->coords().x(), 41.0);
        QCOMPARE(rect->bottomRight->coords().x(), 60.0);
        level->setCurrentIndex(1);
        rect = qobject_cast<QCPItemRect*>(page.chart()->item(0));
        QCOMPARE(page.chart()->itemCount(), 1);
        // Above 1.5 only t 50 lies, so the shading runs from 50 to the next sample at 51.
        QCOMPARE(rect->topLeft->coords().x(), 50.0);
        QCOMPARE(rect->bottomRight->coords().x(), 51.0);
        shade->setChecked(false);
        // Unchecking removes the shading item.
        QCOMPARE(page.chart()->itemCount(), 0);
    }

    // The shading ends where the analysis ends the event: a sample at the threshold keeps it
    // going, so the span runs from t 1 to the sample below the threshold at t 4.
    void shadingEndsWhereTheEventEnds() {
        const QString file = dir_.filePath(QStringLiteral("at_threshold.con"));
        // Values 0, 2, 1, 1, 0 against threshold 1: the samples at 1 do not end the event, so its
        // span is from t 1 to t 4.
        WriteBytes(file, SeriesText({{0, "0"}, {1, "2"}, {2, "1"}, {3, "1"}, {4, "0"}}));
        GraphPage page(file, {1.0});
        QCOMPARE(page.chart()->spans[0].size(), std::size_t{1});
        page.page->findChild<QCheckBox*>(QStringLiteral("ShadeEventsCheck"))->setChecked(true);
        auto* rect = qobject_cast<QCPItemRect*>(page.chart()->item(0));
        QCOMPARE(rect->topLeft->coords().x(), 1.0);
        QCOMPARE(rect->bottomRight->coords().x(), 4.0);
    }

    // An engine run on the bundled R1 stream example: every shaded span of every threshold is
    // a row of the events table, and every row is a span.
    void shadedSpansAreTheEventsOfAnEngineRun() {
        // Needs an engine program and its example generator. The run writes the series and the
        // events table under out.
        QTemporaryDir work;
        const QString input = work.filePath(QStringLiteral("input"));
        QVERIFY(test::GenerateToxswaExample(input,
                                            {QStringLiteral("--scenarios"), QStringLiteral("R1")}));
        const QString out = work.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        const QString settings = work.filePath(QStringLiteral("r1.kvo"));
        // A settings file with three thresholds, one input file and segment, a unit and a factor.
        // The output folder is the temporary out.
        WriteBytes(settings,
                   "# KIVO SETTINGS FILE\r\n"
                   "  DATA_SOURCE: toxswa_out_data_553\r\n"
                   "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-02\r\n"
                   "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E-01\r\n"
                   "  THRESHOLD_CONCENTRATION_LEVEL: 1.000E+00\r\n"
                   "  INPUT_FILE: " +
                       input.toUtf8() +
                       "/toxswa_553/R1_stream.out, segment=20\r\n"
                       "  OUTPUT_DIRECTORY: " +
                       out.toUtf8() +
                       "\r\n"
                       "  SUBSTANCE_SELECTION: CMPA\r\n"
                       "  UNIT_NAME: \xb5g/L\r\n"
                       "  UNIT_FACTOR: 1000\r\n");
        QProcess engine;
        engine.setWorkingDirectory(work.path());
        engine.start(QStringLiteral(KIVO_ENGINE_PROGRAM), {settings});
        // Closes the engine's input, so any read from standard input ends at once.
        engine.closeWriteChannel();
        // Allows up to 300 seconds for the run.
        QVERIFY(engine.waitForFinished(300000));
        QCOMPARE(engine.exitCode(), 0);

        const std::vector<double> thresholds = {0.01, 0.1, 1.0};
        const QString base = out + QStringLiteral("/R1_stream_seg20");
        // The series is read back with the same three thresholds as the settings file.
        const GraphSeries series = ReadGraphSeries(base + QStringLiteral(".con"), thresholds);
        QVERIFY(!series.readError);
        const kivo::ReadResult<kivo::EventsTable> events =
            kivo::ReadEventsTable(QFile::encodeName(base).toStdString() + "_events.txt");
        QVERIFY(events.ok());
        // Spans are taken per threshold and in time order, and each must match the next table row.
        // This relies on the table listing rows grouped by threshold in the same order.
        std::size_t row = 0;
        for (std::size_t level = 0; level < thresholds.size(); ++level) {
            const std::string key = kivo::Scientific3(thresholds[level]);
            for (const kivo::ExposureSpan& span : series.spans[level]) {
                QVERIFY(row < events.table.rows.size());
                const kivo::EventRecord& event = events.table.rows[row++];
                QCOMPARE(event.threshold.key, key);
                // Start and duration are compared as three-decimal texts, so differences finer
                // than the table's precision are ignored.
                QCOMPARE(kivo::Fixed3(span.start), kivo::Fixed3(event.t));
                QCOMPARE(kivo::Fixed3(span.duration), kivo::Fixed3(event.duration));
            }
        }
        // Every row has been used, and more than three rows means the comparison checked real
        // events.
        QCOMPARE(row, events.table.rows.size());
        QVERIFY(row > 3);
    }

    void calendarDatesAndLogScale() {
        GraphPage page(hundredDays_, {});
        TGraphChart* chart = page.chart();
        // With calendar dates, tick labels show the date that falls t days after 1 January 1980.
        page.page->findChild<QCheckBox*>(QStringLiteral("CalendarDatesCheck"))->setChecked(true);
        QCOMPARE(chart->xAxis->label(), QStringLiteral("Date"));
        QVector<double> ticks;
        QVector<QString> labels;
        chart->xAxis->ticker()->generate(QCPRange(0, 100), QLocale::c(), QLatin1Char('g'), 6, ticks,
                                         nullptr, &labels);
        QVERIFY(!labels.isEmpty());
        // t = 0 is 1 January 1980; a tick's label is the date of its t.
        const QDate first = QDate(1980, 1, 1).addDays(qRound(ticks[0]));
        QCOMPARE(labels[0], first.toString(QStringLiteral("yyyy-MM-dd")));
        page.page->findChild<QCheckBox*>(QStringLiteral("LogScaleCheck"))->setChecked(true);
        // On the log scale the axis starts at the smallest value, 0.5, since 0 cannot be shown
        // there.
        QCOMPARE(chart->yAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(chart->yAxis->range().lower, 0.5);
        page.page->findChild<QCheckBox*>(QStringLiteral("LogScaleCheck"))->setChecked(false);
        // Back on a linear scale the axis starts at 0 again.
        QCOMPARE(chart->yAxis->range().lower, 0.0);
    }

    // On a narrow page the controls above the graph wrap to further rows instead of running
    // out of the window; a caption stays beside its box. On a wide page they keep one row.
    void narrowPageWrapsItsControls() {
        GraphPage page(hundredDays_, {1.0});
        page.page->show();
        // The panel holding the controls is the selector's parent widget.
        QWidget* selector = page.page->findChild<QComboBox*>(QStringLiteral("WorstWindowSelector"));
        QVERIFY(selector != nullptr);
        QWidget* panel = selector->parentWidget();
        const auto controls = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The right edge of the panel's rightmost visible control. On a narrow page it must stay
        // inside the panel.
        const auto rightmost = [&]() {
            int right = 0;
            for (QWidget* control : controls) {
                if (control->isVisible()) right = std::max(right, control->geometry().right());
            }
            return right;
        };
        QWidget* caption = nullptr;
        // The caption is the label whose buddy is the selector.
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->buddy() == selector) caption = label;
        }
        QVERIFY(caption != nullptr);

        page.page->resize(1600, 500);
        // QTRY waits for the layout to settle after the resize. At 1600 pixels wide the panel
        // keeps its single-row height and the selector stays on the first row, at y 5.
        QTRY_COMPARE(panel->height(), kPagePanelHeight);
        QCOMPARE(selector->y(), 5);

        page.page->resize(520, 500);
        // At 520 pixels wide the controls wrap: the panel grows taller, nothing runs past its
        // width, and the selector moves down.
        QTRY_VERIFY(panel->height() > kPagePanelHeight);
        QVERIFY2(rightmost() < panel->width(), qPrintable(QString::number(rightmost())));
        QVERIFY(selector->y() > 5);
        // The caption sits one pixel lower than the selector, on the same row and to its left.
        QCOMPARE(caption->y() - selector->y(), 1);  // on the selector's row
        QVERIFY(caption->geometry().right() < selector->x());

        page.page->resize(1600, 500);
        // Widening the page again puts everything back on one row.
        QTRY_COMPARE(panel->height(), kPagePanelHeight);
        QCOMPARE(selector->y(), 5);
    }

    // On a low chart (a small screen at scale 2) the value axis has fewer ticks, so that its
    // labels stay at least a label's height apart; on a chart of usual height it keeps five.
    void lowChartKeepsValueLabelsApart() {
        GraphPage page(hundredDays_, {1.0});
        page.page->show();
        TGraphChart* chart = page.chart();
        // Generates ticks for the current range and keeps the pixel positions of those inside it.
        const auto ticksOnAxis = [chart]() {
            chart->replot();
            chart->replot();  // the tick count follows the layout of the drawing before
            QVector<double> ticks;
            chart->yAxis->ticker()->generate(chart->yAxis->range(), chart->locale(),
                                             QLatin1Char('g'), 6, ticks, nullptr, nullptr);
            QVector<double> shown;
            for (double tick : ticks) {
                if (chart->yAxis->range().contains(tick)) shown << chart->yAxis->coordToPixel(tick);
            }
            return shown;
        };
        // The minimum distance between neighbouring value ticks.
        const int labelHeight = QFontMetrics(chart->yAxis->tickLabelFont()).height();

        page.page->resize(900, 500);
        // At 500 pixels tall the value axis uses five ticks.
        QTRY_COMPARE(chart->yAxis->ticker()->tickCount(), 5);
        page.page->resize(900, 150);
        const QVector<double> pixels = ticksOnAxis();
        // At 150 pixels tall fewer ticks remain, at least two, and neighbours are at least a
        // label's height apart.
        QVERIFY(chart->yAxis->ticker()->tickCount() < 5);
        QVERIFY(pixels.size() >= 2);
        for (int i = 1; i < pixels.size(); ++i) {
            QVERIFY2(std::abs(pixels[i] - pixels[i - 1]) >= labelHeight,
                     qPrintable(QStringLiteral("%1 px apart").arg(pixels[i] - pixels[i - 1])));
        }
        page.page->resize(900, 500);
        ticksOnAxis();
        // Growing the chart again brings back five ticks.
        QCOMPARE(chart->yAxis->ticker()->tickCount(), 5);
    }

    void wheelZoomsTheTimeAxisAroundTheCursor() {
        GraphPage page(hundredDays_, {});
        page.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));
        TGraphChart* chart = page.chart();
        chart->replot();
        // The cursor is placed at t = 20, halfway up the chart.
        const QPointF at(chart->xAxis->coordToPixel(20.0), chart->height() / 2);
        // An angle delta of 120 is one standard wheel step. Zooming around the cursor gives 3 to
        // 88, as in the arithmetic test.
        QWheelEvent wheel(at, chart->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
        // The tolerance allows for rounding t = 20 to a pixel.
        QVERIFY(qAbs(page.time().lower - 3.0) < 0.2);
        QVERIFY(qAbs(page.time().upper - 88.0) < 0.2);
        // The wheel changes only the time axis; the value axis still starts at 0.
        QCOMPARE(chart->yAxis->range().lower, 0.0);
    }

    // A right drag pans the time axis but stops at the data's ends as the buttons do (no view
    // of 9,700 d for data ending at 7,305 d); the concentration axis follows the visible data.
    void rightDragPansWithinTheData() {
        GraphPage page(hundredDays_, {});
        page.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));
        TGraphChart* chart = page.chart();
        page.click(QStringLiteral("Zoom in"));  // 10 .. 90
        chart->replot();
        const QPoint from(chart->axisRect()->center());
        // Right button press, one move and release. A positive dx pans towards earlier times.
        const auto drag = [chart, from](int dx) {
            const QPoint to = from + QPoint(dx, 40);
            QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, from);
            QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton,
                             Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
            QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, to);
        };
        // A sixteenth of the axis width is 80/16 = 5 days of the 10 to 90 view.
        drag(chart->axisRect()->width() / 16);  // 5 days back
        QVERIFY(qAbs(page.time().lower - 5.0) < 0.5);
        QVERIFY(qAbs(page.time().upper - 85.0) < 0.5);
        // 40 days back from 5 to 85 would pass t = 0, so the view stops at 0 to 80 with its width
        // kept.
        drag(chart->axisRect()->width() / 2);  // 40 days back, stops at t = 0
        QCOMPARE(page.time().lower, 0.0);
        QVERIFY(qAbs(page.time().upper - 80.0) < 0.5);
        // 80 days on would pass t = 100, so the view stops at 20 to 100.
        drag(-chart->axisRect()->width());  // 80 days on, stops at t = 100
        QCOMPARE(page.time().upper, 100.0);
        // A right drag does not open the context menu.
        QVERIFY(!chart->findChild<QMenu*>()->isVisible());
    }

    // After zoom and pan the concentration axis spans the visible data, so an event in a quiet
    // stretch fills the chart; "Fixed y-axis" keeps it where it is.
    void valueAxisFollowsTheVisibleData() {
        GraphPage page(hundredDays_, {3.0});
        TGraphChart* chart = page.chart();
        QCOMPARE(chart->yAxis->range().upper, 3.15);  // the whole series and its thresholds
        // From t 0 to 30 only the 0.5 values are visible. The axis becomes 0 to 0.5 + 0.5/20 =
        // 0.525, and the threshold 3 no longer counts.
        chart->xAxis->setRange(0.0, 30.0);            // only 0.5 is visible
        QCOMPARE(chart->yAxis->range().lower, 0.0);
        QVERIFY(qAbs(chart->yAxis->range().upper - 0.525) < 1e-9);
        QCOMPARE(chart->visibleValueRange()->high, 0.5);
        page.click(QStringLiteral("Scroll right"));
        page.click(QStringLiteral("Zoom out"));
        QVERIFY(chart->yAxis->range().upper < 0.6);  // 0 .. 34.5: still before the event
        auto* fixed = page.page->findChild<QCheckBox*>(QStringLiteral("FixedValueAxisCheck"));
        QVERIFY(fixed != nullptr);
        // Once the box is checked, moving the time axis keeps the value range unchanged.
        fixed->setChecked(true);
        const QCPRange kept = chart->yAxis->range();
        chart->xAxis->setRange(40.0, 60.0);
        QCOMPARE(chart->yAxis->range(), kept);
        fixed->setChecked(false);  // follows again at once
        // Unchecking refits to the visible peak of 2 at once: 2 + 2/20 = 2.1.
        QVERIFY(qAbs(chart->yAxis->range().upper - 2.1) < 1e-9);
        // A rectangle zoom takes the rectangle's time span and the visible data's height.
        page.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.page.get()));
        chart->replot();
        // The rectangle runs from t 45 to 55 and between values 1.2 and 1.8.
        const int top = static_cast<int>(chart->yAxis->coordToPixel(1.8));
        const int bottom = static_cast<int>(chart->yAxis->coordToPixel(1.2));
        QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier,
                          QPoint(static_cast<int>(chart->xAxis->coordToPixel(45.0)), top));
        QMouseEvent move(QEvent::MouseMove, QPointF(chart->xAxis->coordToPixel(55.0), bottom),
                         chart->mapToGlobal(QPointF(chart->xAxis->coordToPixel(55.0), bottom)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier,
                            QPoint(static_cast<int>(chart->xAxis->coordToPixel(55.0)), bottom));
        // The time axis takes the rectangle's start. The value axis still shows 0 to 2.1, ignoring
        // the rectangle's height.
        QVERIFY(qAbs(page.time().lower - 45.0) < 0.5);
        QVERIFY(qAbs(chart->yAxis->range().upper - 2.1) < 1e-9);
        // On the log scale, the refitted axis over t 0 to 30 still contains 0.5 and stays at or
        // below 5.
        page.page->findChild<QCheckBox*>(QStringLiteral("LogScaleCheck"))->setChecked(true);
        chart->xAxis->setRange(0.0, 30.0);
        QVERIFY(chart->yAxis->range().contains(0.5));
        QVERIFY(chart->yAxis->range().upper <= 5.0);
        page.click(QStringLiteral("Reset zoom"));
        // A reset on the log scale gives an upper end of 3.3, against 3.15 on the linear axis.
        QCOMPARE(chart->yAxis->range().upper, 3.3);
    }

    // The graph draws at most the lowest and highest sample of each pixel column, in time
    // order, and the samples just outside the view; few samples are drawn as they are.
    void reducedPointsKeepEveryPeak() {
        SeriesSamples samples;  // t = i / 128 days, exact in single precision
        for (int i = 0; i < 10000; ++i) {
            // Sample i lies at t = i/128. Sample 5003, at about t 39.086, holds the peak 7, and
            // sample 5007, at about t 39.117, holds the dip -1.
            samples.offsets.push_back(static_cast<float>(i) / 128.0f);
            samples.values.push_back(i == 5003 ? 7.0f : (i == 5007 ? -1.0f : 0.5f));
        }
        // The view from 10 to 70 days is reduced to a width of 100. The bound allows two points
        // for each of up to 101 columns plus the two neighbours outside the view.
        const QVector<QCPGraphData> reduced = ReducedPoints(samples, 10.0, 70.0, 100);
        QVERIFY(reduced.size() <= 2 * 101 + 2);
        QVERIFY(reduced.first().key < 10.0);  // the neighbours outside the view
        QVERIFY(reduced.last().key > 70.0);
        // Starting at 0 and 1 means only the spike and the dip can reach 7 and -1.
        double highest = 0.0;
        double lowest = 1.0;
        for (qsizetype i = 0; i < reduced.size(); ++i) {
            highest = std::max(highest, reduced[i].value);
            lowest = std::min(lowest, reduced[i].value);
            if (i > 0) QVERIFY(reduced[i].key >= reduced[i - 1].key);
        }
        QCOMPARE(highest, 7.0);
        QCOMPARE(lowest, -1.0);
        // Few samples in view (39 .. 39.5 d holds 65): all of them and the two neighbours.
        QCOMPARE(ReducedPoints(samples, 39.0, 39.5, 100).size(), 65 + 2);

        // From 39 to 39.5 days the samples are i 4992 to 5056 inclusive, 65 in all. From 39 to
        // 39.1 they are 4992 to 5004, which holds the 7 but not the -1.
        const std::optional<ValueRange> range = VisibleValueRange(samples, 39.0, 39.1);
        QCOMPARE(range->low, 0.5);
        QCOMPARE(range->high, 7.0);
        // Widening the window to 39.2 takes in sample 5007 with -1. With the fourth argument true
        // the low is 0.5, leaving the -1 out.
        QCOMPARE(VisibleValueRange(samples, 39.0, 39.2)->low, -1.0);
        QCOMPARE(VisibleValueRange(samples, 39.0, 39.2, true)->low, 0.5);
        // A view between two samples: the two around it.
        QCOMPARE(VisibleValueRange(samples, 39.087, 39.09)->high, 7.0);
        // Between 39.087 and 39.09 there is no sample, so the neighbours 5003 and 5004 give the
        // range, including the 7. An empty series gives no range.
        QVERIFY(!VisibleValueRange(SeriesSamples(), 0.0, 1.0));
    }

    // The page reads its series on a worker thread with a progress bar, then fills the chart;
    // a reading told to stop returns early.
    void seriesIsReadInTheBackground() {
        QList<QPair<double, QByteArray>> rows;
        // 70,000 daily rows with a single peak of 2.5 at t 300.
        for (int t = 0; t < 70000; ++t) rows.append({double(t), t == 300 ? "2.5" : "0.5"});
        const QString file = dir_.filePath(QStringLiteral("long.con"));
        WriteBytes(file, SeriesText(rows));
        QWidget page;
        page.resize(900, 500);
        // Reading in the background returns at once with a chart that has no samples yet.
        QVERIFY(BuildGraphPage(&page, ConcentrationFileSettings(file, {1.0}), 0, QString(),
                               SeriesReading::InBackground));
        auto* chart = page.findChild<TGraphChart*>();
        QVERIFY(chart != nullptr);
        // Waits up to 20 seconds for the worker to deliver the samples.
        QTRY_VERIFY_WITH_TIMEOUT(chart->samples() != nullptr, 20000);
        QVERIFY(page.findChild<QProgressBar*>() == nullptr);  // gone when done
        QCOMPARE(chart->samples()->size(), std::size_t{70000});
        QCOMPARE(chart->bounds.yHigh, 2.5);
        // Only t 300 rises above the threshold 1.0, so there is one span.
        QCOMPARE(chart->spans[0].size(), std::size_t{1});
        QVERIFY(chart->graph(0)->dataCount() < 70000);  // a reduced copy

        int reports = 0;
        // The progress callback returns false for any share that is not negative. That stops the
        // reading after the first report and marks the result cancelled.
        const GraphSeries stopped = ReadGraphSeries(file, {}, [&reports](double share) {
            ++reports;
            return share < 0.0;
        });
        QCOMPARE(reports, 1);
        QVERIFY(stopped.cancelled);
        QVERIFY(stopped.samples.size() < 70000);

        // While it reads, the rows so far give a reduced picture on the time span the whole
        // file is expected to take (t runs to 69999).
        std::optional<SeriesPreview> preview;
        // Keeps only the first preview of the reading in progress, reduced to a width of 100.
        ReadGraphSeries(file, {}, {}, [&preview](const GraphSeries& sofar, double share) {
            if (!preview) preview = PreviewOf(sofar, share, 100);
        });
        QVERIFY(preview.has_value());
        // The first preview covers rows up to at most t 65535. Its time span already extends to
        // about the file's full length, close to 69999.
        QVERIFY2(preview->xHigh > 65535.0 && preview->xHigh < 77000.0,
                 qPrintable(QString::number(preview->xHigh)));
        QVERIFY(preview->points.size() <= 2 * 100 + 2);
        QVERIFY(preview->points.last().key <= 65535.0);
        double highest = 0.0;
        for (const QCPGraphData& point : preview->points) highest = std::max(highest, point.value);
        QCOMPARE(highest, 2.5);  // the peak survives the reduction
    }
};

QTEST_MAIN(GraphPageTest)
#include "graph_page_test.moc"
