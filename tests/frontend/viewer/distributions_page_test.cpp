/*
 * Tests the histogram class rule and the distributions page built from a parsed events table.
 * CountIntoClasses and ClassWidth are checked directly with worked inputs. The remaining tests
 * build a page through the DistributionsPage helper, which parses a fixed set of event rows,
 * passes thresholds, unit and factor in EditedSettings to BuildDistributionsPage, and reads the
 * newest tab back. What they check: the threshold and parameter selectors, the value list grid,
 * the bar counts, the axis ticker type and the headings. They also check locale handling, the
 * export menu, and that two pages share one tab list. initTestCase sets the C locale so number
 * texts compare with a "." separator, and the locale tests restore it before they finish.
 */
#include "frontend/viewer/distributions_page.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cmath>
#include <memory>

#include "common/result_reader.h"
#include "frontend/core/edited_settings.h"
#include "frontend/core/histogram_classes.h"
#include "frontend/viewer/chart_axes.h"
#include "frontend/viewer/event_values.h"
#include "frontend/widgets/grid.h"
#include "frontend_test_support.h"

using namespace kivo::gui;

namespace {

/// An events table as the engine writes it: threshold, event number, start, t, maximum, then
/// duration, interval, number of extrema, AUC, TWAC and TWAC-background.
QByteArray EventsTable(const QByteArray& rows) {
    // The header names eleven tab-separated columns and ends in CRLF. Rows are appended unchanged,
    // so their columns must follow the same order for ParseEventsTable.
    return "Threshold conc. [mg/L]\tEvent no.\tStart date & time\tt [days]\tMax.conc. "
           "[mg/L]\tDuration [days]\tInterval [days]\tNo. extrema\tAUC [h*mg/L]\tTWAC-event "
           "[mg/L]\tTWAC-background [mg/L]\r\n" +
           rows;
}

// Four events at threshold 0.1 come first, then one at 1.0, then a further 0.1 row with values of
// 99 and 9. The expected lists in the tests leave that last row out, so only the first run of rows
// for a threshold is shown. The first event's interval is "-".
const QByteArray kEventRows =
    "1.000e-01 (zero level)\t1\t1980-01-01\t1.000\t1.000e+00\t1.5\t-\t1\t2.0e-05\t1\t0.5\r\n"
    "1.000e-01 (zero level)\t2\t1980-01-01\t1.000\t1.000e+00\t2.25\t10.5\t2\t4.0e-05\t1\t0.5\r\n"
    "1.000e-01 (zero level)\t3\t1980-01-01\t1.000\t1.000e+00\t4.0\t20.0\t3\t1.0e-04\t1\t0.5\r\n"
    "1.000e-01 (zero level)\t4\t1980-01-01\t1.000\t1.000e+00\t7.5\t30.25\t3\t3.0e-04\t1\t"
    "0.5\r\n"
    "1.000e+00\t1\t1980-01-01\t1.000\t1.000e+00\t3.5\t-\t1\t1.0e-03\t2\t1.5\r\n"
    "1.000e-01\t5\t1980-01-01\t1.000\t1.000e+00\t99\t99\t9\t9.9\t9\t9\r\n";

/// The events of a table as the result viewer reads them.
std::shared_ptr<const kivo::EventsTable> Events(const QByteArray& rows = kEventRows) {
    // A parse failure aborts the whole test run with the parser's message, since every page test
    // depends on these events.
    const kivo::ReadResult<kivo::EventsTable> read =
        kivo::ParseEventsTable(EventsTable(rows).toStdString(), "events.txt");
    if (!read.ok()) qFatal("%s", read.error->Text().c_str());
    return std::make_shared<const kivo::EventsTable>(read.table);
}

/// One distributions page over the events of a table.
struct DistributionsPage {
    // Parent widget that BuildDistributionsPage fills.
    QWidget page;
    // BuildDistributionsPage appends one tab per page built into it. The second page in
    // twoPagesKeepTheirOwnRecords shows that it appends rather than replaces.
    THistogramTabs tabs;

    // The default unit µg/L with factor 1000 gives the plain headings, such as "TWAC [µg/L]", seen
    // in noThresholdClearsTheBarsAndKeepsTheList.
    explicit DistributionsPage(std::vector<double> thresholds,
                               const QString& unitName = QStringLiteral("µg/L"),
                               float factor = 1000.0f, const QByteArray& rows = kEventRows) {
        EditedSettings settings;
        settings.thresholdLevels = std::move(thresholds);
        settings.unitName = unitName.toStdString();
        settings.unitFactor = factor;
        BuildDistributionsPage(&page, Events(rows), settings, tabs);
    }
    // The newest tab, which is the only one unless several pages are built into the same list.
    TMyHistogramTab& tab() { return *tabs.back(); }
    // Row 0 of the grid is the heading and column 0 holds the event number, so the loop collects
    // column 1 from row 1 on.
    QStringList values() {
        QStringList texts;
        for (int row = 1; row < tab().valuesGrid->rowCount(); ++row)
            texts << tab().valuesGrid->cellText(row, 1);
        return texts;
    }
    // Each bar's value is its count, converted back to int for comparison.
    QList<int> counts() {
        QList<int> result;
        for (auto it = tab().series->data()->constBegin(); it != tab().series->data()->constEnd();
             ++it) {
            result << static_cast<int>(it->value);
        }
        return result;
    }
    // True when the chart's x axis uses an ExponentTicker, the axis chosen for AUC.
    bool exponentAxis() {
        return dynamic_cast<ExponentTicker*>(tab().chart->xAxis->ticker().data()) != nullptr;
    }
};

}  // namespace

class DistributionsPageTest : public QObject {
    Q_OBJECT

  private slots:
    // Makes number texts use "." with no group separator, as the expected strings are written.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void classRule_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("low");
        QTest::addColumn<QList<double>>("centers");
        QTest::addColumn<QList<int>>("counts");
        // Durations 1.5 to 7.5 spread over 6 get width 2 from 0, giving classes [0,2), [2,4),
        // [4,6) and [6,8] with one value each. A single value 3.5 gets width 1 from 3. For 1, 2, 3
        // the top value 3 falls in the closing class [2,3], which therefore counts 2.
        QTest::newRow("four durations") << QList<double>{1.5, 2.25, 4.0, 7.5} << 2.0 << 0.0
                                        << QList<double>{1, 3, 5, 7} << QList<int>{1, 1, 1, 1};
        QTest::newRow("single value")
            << QList<double>{3.5} << 1.0 << 3.0 << QList<double>{3.5} << QList<int>{1};
        QTest::newRow("whole-number extrema, top in the last class")
            << QList<double>{1, 2, 3} << 1.0 << 1.0 << QList<double>{1.5, 2.5} << QList<int>{1, 2};
        QTest::newRow("twelve values")
            << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 2.0 << 0.0
            << QList<double>{1, 3, 5, 7, 9, 11} << QList<int>{1, 2, 2, 2, 2, 3};
        // For twelve values 1 to 12, the last class [10,12] takes 10, 11 and 12. Two tiny values
        // share one class of width 1e-10 from 0. Two equal 4.0 values still get a class of width 1
        // starting at 4.
        QTest::newRow("tiny values") << QList<double>{2e-11, 9e-11} << 5e-11 * 2 << 0.0
                                     << QList<double>{5e-11} << QList<int>{2};
        QTest::newRow("equal values")
            << QList<double>{4.0, 4.0} << 1.0 << 4.0 << QList<double>{4.5} << QList<int>{2};
    }
    void classRule() {
        QFETCH(QList<double>, values);
        QFETCH(double, width);
        QFETCH(double, low);
        QFETCH(QList<double>, centers);
        QFETCH(QList<int>, counts);
        const std::vector<double> list(values.begin(), values.end());
        // The minimum and maximum of the list are passed in separately, as the page does with its
        // own values.
        const HistogramClasses classes =
            CountIntoClasses(list, *std::min_element(list.begin(), list.end()),
                             *std::max_element(list.begin(), list.end()));
        QCOMPARE(classes.width, width);
        QCOMPARE(classes.low, low);
        QCOMPARE(static_cast<int>(classes.bars.size()), centers.size());
        for (int i = 0; i < centers.size(); ++i) {
            QCOMPARE(classes.bars[i].center, centers[i]);
            QCOMPARE(classes.bars[i].count, counts[i]);
            // Every bar spans exactly the class width.
            QCOMPARE(classes.bars[i].upper - classes.bars[i].lower, width);
        }
    }

    void classWidthIsTheFirstOneTwoFiveStepNotBelowRaw_data() {
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("width");
        // Widths run in steps of 1, 2 and 5 times a power of ten. For example, 1.5 rounds up to 2,
        // 0.3 to 0.5 and 3000 to 5000, while an exact step such as 1 stays as it is. 3e-12 is
        // lifted to 1e-10, the smallest width these rows show.
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("exactly 1") << 1.0 << 1.0;
        QTest::newRow("0.3") << 0.3 << 0.5;
        QTest::newRow("below the first step") << 3e-12 << 1e-10;
        QTest::newRow("3000") << 3000.0 << 5000.0;
    }
    void classWidthIsTheFirstOneTwoFiveStepNotBelowRaw() {
        QFETCH(double, raw);
        QFETCH(double, width);
        // The comparison is relative, because steps such as 0.5 or 1e-10 come out of
        // floating-point arithmetic and may not equal the literal exactly.
        QVERIFY(qAbs(ClassWidth(raw) / width - 1.0) < 1e-12);
        QVERIFY(ClassWidth(raw) >= raw);
    }

    void selectorsAndFirstDistribution() {
        DistributionsPage page({0.001, 150, 0.1});
        // Thresholds are listed in the order given, written in three-digit scientific form, not
        // sorted.
        QCOMPARE(page.tab().thresholdSelector->itemText(0), QStringLiteral("1.000e-03"));
        QCOMPARE(page.tab().thresholdSelector->itemText(1), QStringLiteral("1.500e+02"));
        // Six parameters, in this order: duration, interval, extrema, AUC, TWAC and
        // TWAC-background.
        QCOMPARE(page.tab().parameterSelector->count(), 6);
        QCOMPARE(page.tab().parameterSelector->itemText(5), QStringLiteral("TWAC-background"));
        QCOMPARE(page.tab().title->text(), QStringLiteral("Event duration [days]"));
        QCOMPARE(page.tab().foot->text(), QStringLiteral("Event duration [days]"));
        // 0.001 has no events.
        QCOMPARE(page.tab().valuesGrid->rowCount(), 2);
        // 0.001 is below every event's threshold, so the list holds only its heading and the
        // no-data row, and the bar series stays empty.
        QCOMPARE(page.tab().valuesGrid->cellText(0, 1), QStringLiteral("Event duration [days]"));
        QCOMPARE(page.tab().valuesGrid->cellText(1, 1), QStringLiteral("No data found."));
        QCOMPARE(page.tab().series->dataCount(), 0);
        // The message stands alone: no empty histogram with an invented axis.
        QVERIFY(page.tab().chart->isHidden());
        QVERIFY(!page.tab().noDataLabel->isHidden());
        // Index 2 is threshold 0.1, which has events, so the chart replaces the message.
        page.tab().thresholdSelector->setCurrentIndex(2);
        QVERIFY(!page.tab().chart->isHidden());
        QVERIFY(page.tab().noDataLabel->isHidden());
        // "tag" is the tab's position in the tab list. twoPagesKeepTheirOwnRecords shows 1 for a
        // second page.
        QCOMPARE(page.tab().thresholdSelector->property("tag").toInt(), 0);
    }

    void firstRunOfAThresholdOnly() {
        DistributionsPage page({0.1, 1.0});
        // Only the first four 0.1 rows appear, each with three decimals. The repeated 0.1 row with
        // 99 is not among them.
        QCOMPARE(page.values(), (QStringList{"1.500", "2.250", "4.000", "7.500"}));
        QCOMPARE(page.tab().valuesGrid->cellText(4, 0), QStringLiteral("4"));
        QCOMPARE(page.counts(), (QList<int>{1, 1, 1, 1}));
        // Durations 1.5 to 7.5 give width 2 from 0. The axis therefore runs from 0 to 0 + 4 × 2 =
        // 8.
        QCOMPARE(page.tab().series->width(), 2.0);
        QCOMPARE(page.tab().chart->xAxis->range().lower, 0.0);
        QCOMPARE(page.tab().chart->xAxis->range().upper, 8.0);
        // Index 1 is threshold 1.0, whose single event lasted 3.5 days.
        page.tab().thresholdSelector->setCurrentIndex(1);
        QCOMPARE(page.values(), (QStringList{"3.500"}));
    }

    void intervalSkipsTheDashRow() {
        DistributionsPage page({0.1});
        // Parameter 1 is the interval. The first event's "-" gives no value, leaving three.
        page.tab().parameterSelector->setCurrentIndex(1);
        QCOMPARE(page.values(), (QStringList{"10.500", "20.000", "30.250"}));
        QCOMPARE(page.tab().title->text(), QStringLiteral("Interval [days]"));
    }

    void extremaCountTheTopValueInTheLastClass() {
        DistributionsPage page({0.1});
        page.tab().parameterSelector->setCurrentIndex(2);
        // The two 3s both count in the last class, because its upper edge is included.
        QCOMPARE(page.counts(), (QList<int>{1, 0, 1, 2}));  // width 0.5 from 1 to 3
    }

    void headings_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<float>("factor");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QString>("heading");
        // Factor 1 with mg/L and factor 1000 with µg/L give plain unit headings. Factor 1e6 with
        // ng/L adds "Factor: 1E6". Duration, interval and extrema keep their own units whatever
        // the concentration unit.
        QTest::newRow("AUC mg/L") << "mg/L" << 1.0f << 3 << "AUC [h*mg/L]";
        QTest::newRow("AUC µg/L") << "µg/L" << 1000.0f << 3 << "AUC [h*µg/L]";
        QTest::newRow("AUC custom ng/L")
            << "ng/L" << 1000000.0f << 3 << "AUC [h*ng/L; Factor: 1E6]";
        QTest::newRow("TWAC custom ng/L")
            << "ng/L" << 1000000.0f << 4 << "TWAC [ng/L; Factor: 1E6]";
        QTest::newRow("background") << "mg/L" << 1.0f << 5 << "TWAC-background [mg/L]";
        QTest::newRow("duration in days") << "ng/L" << 1000000.0f << 0 << "Event duration [days]";
        QTest::newRow("interval in days") << "mg/L" << 1.0f << 1 << "Interval [days]";
        QTest::newRow("extrema as a count") << "mg/L" << 1.0f << 2 << "No. of extrema [count]";
    }
    void headings() {
        QFETCH(QString, unit);
        QFETCH(float, factor);
        QFETCH(int, parameter);
        QFETCH(QString, heading);
        // The unit and factor go into the page's settings before it is built.
        DistributionsPage page({0.1}, unit, factor);
        page.tab().parameterSelector->setCurrentIndex(parameter);
        // The list, the chart's title and its axis caption name the same unit.
        QCOMPARE(page.tab().valuesGrid->cellText(0, 1), heading);
        QCOMPARE(page.tab().title->text(), heading);
        QCOMPARE(page.tab().foot->text(), heading);
    }

    // Each parameter gets its own axis: AUC as 1.50E-5, extrema as whole numbers with whole
    // ticks (no 2.5), durations grouped; the value list writes the values as the events table
    // does and counts extrema without a fraction.
    void parameterAxisFollowsTheParameter() {
        DistributionsPage page({0.1});
        // The ticker is read afresh each time, because changing the parameter gives the axis a
        // different ticker object.
        const auto ticker = [&page]() { return page.tab().chart->xAxis->ticker().data(); };
        // Duration, parameter 0, is shown first and uses the grouped ticker.
        QVERIFY(dynamic_cast<GroupedTicker*>(ticker()) != nullptr);
        page.tab().parameterSelector->setCurrentIndex(3);
        QVERIFY(page.exponentAxis());
        // AUC values are written in three-digit scientific form, as in the events table.
        QCOMPARE(page.values().first(), QStringLiteral("2.000e-05"));
        page.tab().parameterSelector->setCurrentIndex(2);
        QVERIFY(dynamic_cast<WholeNumberTicker*>(ticker()) != nullptr);
        // Extrema are written as whole numbers, including both 3s.
        QCOMPARE(page.values(), (QStringList{"1", "2", "3", "3"}));
        QVector<double> ticks;
        QVector<QString> labels;
        // Asks the extrema ticker for about 6 ticks over 1 to 3. Every tick it returns must be a
        // whole number.
        ticker()->generate(QCPRange(1.0, 3.0), QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr,
                           &labels);
        for (double tick : ticks) QCOMPARE(tick, std::round(tick));
        page.tab().parameterSelector->setCurrentIndex(0);
        QVERIFY(!page.exponentAxis());
        QCOMPARE(page.values().first(), QStringLiteral("1.500"));
    }

    void tablesReadWithPointUnderACommaLocale() {
        // Qt switches the C library to the user's locale as well; where de_DE exists, use it.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        // Both the C library and Qt's default locale are German while the page is built and the
        // parameter is switched.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DistributionsPage page({0.1});
        page.tab().parameterSelector->setCurrentIndex(3);
        // Both locales are reset before the comparisons so that later tests see C again. The texts
        // already built keep their comma.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, "C");
        // The tables are read with "."; what the page shows has the user's separator.
        QCOMPARE(page.tab().thresholdSelector->itemText(0), QStringLiteral("1,000e-01"));
        // The events table's "2.0e-05" and its neighbours were parsed with "." even under the
        // German locale, then shown with ",".
        QCOMPARE(page.values(), (QStringList{"2,000e-05", "4,000e-05", "1,000e-04", "3,000e-04"}));
    }

    void customUnitHeadingUnderACommaLocale() {
        // Only the C library locale changes here. The factor text "1E6" in the heading must come
        // out the same under it.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        DistributionsPage page({0.1}, QStringLiteral("ng/L"), 1000000.0f);
        page.tab().parameterSelector->setCurrentIndex(4);
        std::setlocale(LC_ALL, "C");
        QCOMPARE(page.tab().valuesGrid->cellText(0, 1), QStringLiteral("TWAC [ng/L; Factor: 1E6]"));
    }

    void noThresholdClearsTheBarsAndKeepsTheList() {
        // With no thresholds there are no events to count, but the parameter list and headings
        // still work.
        DistributionsPage page({});
        QCOMPARE(page.tab().series->dataCount(), 0);
        QCOMPARE(page.tab().title->text(), QStringLiteral("Event duration [days]"));
        page.tab().parameterSelector->setCurrentIndex(4);
        // With the default µg/L and factor 1000, the TWAC heading carries no factor text.
        QCOMPARE(page.tab().title->text(), QStringLiteral("TWAC [µg/L]"));
    }

    void negativeThresholdFindsNoData() {
        // One event whose threshold column is -1.000e-01, matching the single threshold -0.1 given
        // to the page.
        const QByteArray rows = "-1.000e-01\t1\ta\t1.000\t1\t2.0\t-\t1\t1\t1\t1\r\n";
        DistributionsPage page({-0.1}, QStringLiteral("mg/L"), 1.0f, rows);
        // Even though the row's threshold matches, the page lists only the no-data message.
        QCOMPARE(page.values(), QStringList{QStringLiteral("No data found.")});
    }

    // The save dialog proposes the result base and the parameter; the picture's title names
    // file, segment, substance, unit and threshold.
    void exportProposesANameAndTitlesThePicture() {
        // Intercepts the page's file dialogs. Each queued answer is returned to the next dialog,
        // and each request is recorded.
        kivo::gui::test::DialogRecorder dialogs;
        QTemporaryDir dir;
        EditedSettings settings;
        settings.dataSource = kivo::toxswa_out_data_553;
        settings.inputFiles = {{"/in/x.out", 1}};
        settings.thresholdLevels = {0.1};
        settings.substanceSelection = "Metsulfuron";
        settings.unitName = "mg/L";
        THistogramTabs tabs;
        QWidget page;
        const QString base = dir.filePath(QStringLiteral("x_seg1"));
        // ChartExportOf supplies the page with the naming details for export: the settings, entry
        // 0 and the result base path.
        BuildDistributionsPage(&page, Events(), settings, tabs,
                               ChartExportOf(settings, 0, base, QString()));
        // Parameter 3 is AUC, whose short name ends up in the proposed file name.
        tabs[0]->parameterSelector->setCurrentIndex(3);
        const QString path = dir.filePath(QStringLiteral("auc.svg"));
        dialogs.answers.append({path});
        // Menu action index 3 is the same action the graph page test uses for SVG and PDF saves.
        // The recorded answer makes it save to auc.svg.
        tabs[0]->chart->findChild<QMenu*>()->actions()[3]->trigger();
        QCOMPARE(dialogs.requests.size(), 1);
        // The proposed name is the result base, then "_distribution_", the parameter's short name
        // and the suffix.
        QCOMPARE(dialogs.requests[0].request.presetPath, base + "_distribution_AUC.svg");
        QVERIFY(kivo::gui::test::ReadBytes(path).contains(
            "x.out, segment 1, Metsulfuron, mg/L, threshold 1.000e-01"));
        // After saving, the chart is back to its three layout rows, so the extra title row was
        // removed once the picture was written.
        QCOMPARE(tabs[0]->chart->plotLayout()->rowCount(), 3);  // the title only on the picture
    }

    // Two pages are built into one tab list, so each tab must keep its own selections and grid.
    void twoPagesKeepTheirOwnRecords() {
        DistributionsPage first({0.1});
        EditedSettings settings;
        settings.thresholdLevels = {1.0};
        QWidget second;
        // Threshold 1.0 for the second page, whose single event has one extremum.
        BuildDistributionsPage(&second, Events(), settings, first.tabs);
        QCOMPARE(first.tabs.size(), std::size_t{2});
        // The second tab's tag is its index, 1.
        QCOMPARE(first.tabs[1]->parameterSelector->property("tag").toInt(), 1);
        first.tabs[1]->parameterSelector->setCurrentIndex(2);
        // Changing the second tab to extrema fills its own grid with "1". The first tab still
        // shows the duration heading.
        QCOMPARE(first.tabs[1]->valuesGrid->cellText(1, 1), QStringLiteral("1"));
        QCOMPARE(first.tabs[0]->valuesGrid->cellText(0, 1),
                 QStringLiteral("Event duration [days]"));
    }
};

QTEST_MAIN(DistributionsPageTest)
#include "distributions_page_test.moc"
