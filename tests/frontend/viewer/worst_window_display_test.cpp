/*
 * Tests how the worst moving window is shown on a concentration file's graph page, and how
 * double-clicks on table rows jump to that graph. The Viewer fixture writes a 101-day daily series
 * with its events and moving window tables and builds a TResultDlg for it. It then finds the inner
 * tab widget, whose page 3 is the graph. The graph page gets its window selector only once shown,
 * so showGraph and waitForGraph poll for it before taking the chart and selector. Double-clicks
 * are sent as the grids' doubleClicked signal. WorstWindowLabel and EventView are also checked
 * directly as functions.
 */
#include "frontend/viewer/worst_window_display.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "frontend/core/edited_settings.h"
#include "frontend/viewer/graph_chart.h"
#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/overview_page.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/widgets/grid.h"
#include "frontend/viewer/result_grid.h"
#include "frontend_test_support.h"

using namespace kivo::gui;
using kivo::gui::test::MessageRecorder;
using kivo::gui::test::WriteBytes;

namespace {

/// Daily rows from 1 January 1980 (t = 0 to 100): 2 at t = 50, 1 from 41 to 59, else 0.5.
QByteArray HundredDays() {
    // A title line, then one CR LF line per day: the date with -00h00, a TAB, t, a TAB and the
    // concentration.
    QByteArray text = "# Date/Time\t\t\tt\t\tConcentration\r\n";
    const QDate start(1980, 1, 1);
    for (int t = 0; t <= 100; ++t) {
        const double c = t == 50 ? 2.0 : (t > 40 && t < 60 ? 1.0 : 0.5);
        // Dates use the C locale, so month names are English whatever the default locale is; t =
        // 31, for example, gives 01-Feb-1980-00h00.
        text += QLocale::c().toString(start.addDays(t), QStringLiteral("dd-MMM-yyyy")).toLatin1() +
                "-00h00\t" + QByteArray::number(t) + "\t" + QByteArray::number(c) + "\r\n";
    }
    return text;
}

// Returns the first chart item whose object name matches, or nullptr when none does; the shade and
// label are found this way.
QCPAbstractItem* ItemNamed(const QCustomPlot& chart, const QString& name) {
    for (int i = 0; i < chart.itemCount(); ++i) {
        if (chart.item(i)->objectName() == name) return chart.item(i);
    }
    return nullptr;
}

// Gives an empty string when no item has the name or the item is not a text item, so a label that
// was removed reads as empty.
QString LabelText(const QCustomPlot& chart) {
    auto* label = qobject_cast<QCPItemText*>(ItemNamed(chart, QStringLiteral("WorstWindowLabel")));
    return label != nullptr ? label->text() : QString();
}

/// A viewer of one concentration file with its events and moving window tables.
struct Viewer {
    // Members are destroyed in reverse order, so the dialog is destroyed before the folder that
    // holds its files is removed.
    QTemporaryDir dir;
    EditedSettings settings;
    MessageRecorder messages;
    std::unique_ptr<TResultDlg> dialog;
    // These point into widgets the dialog owns. The chart and selector stay null until showGraph
    // or waitForGraph has run.
    QTabWidget* inner = nullptr;
    QWidget* graphPage = nullptr;
    TGraphChart* chart = nullptr;
    QComboBox* selector = nullptr;

    Viewer() {
        const QString series = dir.filePath(QStringLiteral("series.con"));
        WriteBytes(series, HundredDays());
        // One event at the 0.7 threshold, starting at t = 41, lasting 19 days and reaching a
        // maximum of 2. This matches the raised stretch of the series.
        WriteBytes(dir.filePath(QStringLiteral("series_events.txt")),
                   "Threshold conc. [\xb5g/L]\tEvent no.\tStart date & time\tt "
                   "[days]\tMax.conc. [\xb5g/L]\tDuration [days]\tInterval [days]\tNo. "
                   "extrema\tAUC [h*\xb5g/L]\tTWAC-event [\xb5g/L]\tTWAC-background "
                   "[\xb5g/L]\r\n"
                   "7.000e-01 (zero level)\t1\t1980-02-10\t41.000\t2.000e+00\t19.000\t-\t1\t"
                   "2.100e+01\t1.105e+00\t1.000e+00\r\n");
        // Row 0 is the 7-day Max, row 1 the 7-day Min and row 2 the Max of the user-defined 56-day
        // window; maxWindowRowShowsThatWindow double-clicks these rows by index.
        WriteBytes(dir.filePath(QStringLiteral("series_moving window summary.txt")),
                   "Window size [days]\tPercentile\tAUC [h*\xb5g/L]\tTWAC [\xb5g/L]\r\n"
                   "7\tMax\t8.000e+00\t1.143e+00\r\n"
                   "7\tMin\t3.500e+00\t5.000e-01\r\n"
                   "56 (user defined)\tMax\t4.050e+01\t7.232e-01\r\n");
        settings.dataSource = 1;
        settings.inputFiles = {{series.toStdString(), -1}};
        settings.outputDirectory = dir.path().toStdString();
        // The threshold and the window size of 56 match the tables just written; unitName is the
        // unit the label shows.
        settings.thresholdLevels = {0.7};
        settings.userWindowSize = 56;
        settings.unitName = "µg/L";
        dialog = std::make_unique<TResultDlg>(settings);
        dialog->BuildResultPages();
        // With a single input there is no "All files" page, so page 0 is this file's own page; its
        // inner page 3 is the graph.
        inner = dialog->Pages->widget(0)->findChild<QTabWidget*>();
        graphPage = inner->widget(3);
    }
    /// Shows the graph page and waits until its series has been read.
    void showGraph() {
        // Showing the page starts filling the graph. QTRY_VERIFY runs the event loop until the
        // selector exists, and fails the test if the timeout passes first.
        inner->setCurrentWidget(graphPage);
        QTRY_VERIFY(graphPage->findChild<QComboBox*>(QStringLiteral("WorstWindowSelector")));
        chart = graphPage->findChild<TGraphChart*>();
        selector = graphPage->findChild<QComboBox*>(QStringLiteral("WorstWindowSelector"));
    }
    /// Waits until the graph page is shown with its series.
    void waitForGraph() {
        // Used after a double-click has already switched to the graph page, so the page is not set
        // here.
        QTRY_VERIFY(graphPage->findChild<QComboBox*>(QStringLiteral("WorstWindowSelector")));
        chart = graphPage->findChild<TGraphChart*>();
        selector = graphPage->findChild<QComboBox*>(QStringLiteral("WorstWindowSelector"));
    }
    /// Double-clicks cell (row, column) of table grid `index`.
    void doubleClick(int index, int row, int column) const {
        // `index` counts grids in the order TableGrids returns them; in these tests 0 is the
        // events table and 2 the moving window table.
        TResultGrid& grid = *dialog->TableGrids()[index];
        // Emitting the signal runs whatever is connected to it, with no mouse events and no shown
        // window needed.
        emit grid.doubleClicked(grid.model()->index(row, column));
    }
};

}  // namespace

class WorstWindowDisplayTest : public QObject {
    Q_OBJECT

  private slots:
    // The C locale makes the chart labels use a dot as decimal separator, as the expected strings
    // in the selector test require.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void labelNamesLengthSpanAndTwac_data() {
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // Start 44 and end 50.25 are t values in days. The TWAC of 8/7, which is 1.142857, is
        // shown as 1.14E+0.
        QTest::newRow("t")
            << false << english
            << "Worst window of 7 days\nt = 44.000 to 50.250 days\nTWAC 1.14E+0 µg/L";
        QTest::newRow("t, comma") << false << german
                                  << "Worst window of 7 days\nt = 44,000 to 50,250 days\nTWAC "
                                     "1,14E+0 µg/L";
        // With calendar dates, 44 days after 1 January 1980 is 1980-02-14 00:00, and 50.25 days
        // after it is 1980-02-20 06:00.
        QTest::newRow("dates") << true << german
                               << "Worst window of 7 days\n1980-02-14 00:00 to 1980-02-20 "
                                  "06:00\nTWAC 1,14E+0 µg/L";
    }
    void labelNamesLengthSpanAndTwac() {
        QFETCH(bool, calendar);
        QFETCH(QLocale, locale);
        WorstWindow worst;
        worst.found = true;
        worst.start = 44.0;
        worst.end = 50.25;
        worst.twac = 8.0 / 7.0;
        // 1 January 1980 is the serial 29221.
        QTEST(WorstWindowLabel(worst, 7, calendar, 29221.0, QStringLiteral("µg/L"), locale),
              "expected");
    }

    void eventViewHasAFifthOfTheEventAsMargin() {
        // Start 10 and duration 5: a fifth of 5 is 1, so the view runs from 9 to 16.
        const AxisSpan span = EventView(10.0, 5.0);
        QCOMPARE(span.min, 9.0);
        QCOMPARE(span.max, 16.0);
        // A zero-length event still gets a view, with a margin of 0.2/24 before it and 1.2/24
        // after it, as if it lasted one hour.
        const AxisSpan instant = EventView(3.0, 0.0);
        QVERIFY(std::abs(instant.min - (3.0 - 0.2 / 24)) < 1e-12);
        QVERIFY(std::abs(instant.max - (3.0 + 1.2 / 24)) < 1e-12);
    }

    void selectorShadesAndLabelsTheWorstWindow() {
        Viewer viewer;
        viewer.showGraph();
        QVERIFY(viewer.selector != nullptr);
        // Twelve entries: index 0 shows no window (see the end of this test), and the last one is
        // the user-defined 56 days.
        QCOMPARE(viewer.selector->count(), 12);
        QCOMPARE(viewer.selector->itemText(11), QStringLiteral("56 days (user defined)"));
        // The item is chosen by its data, the window length in days, and not by its position.
        viewer.selector->setCurrentIndex(viewer.selector->findData(7));
        auto* shade = qobject_cast<QCPItemRect*>(
            ItemNamed(*viewer.chart, QStringLiteral("WorstWindowShade")));
        QVERIFY(shade != nullptr);
        // Seven daily samples 44 to 50: six of 1 and the 2 of day 50, the earliest such window.
        QCOMPARE(shade->topLeft->coords().x(), 44.0);
        // The shade ends at the last sample in the window, t = 50, so the label here says 50.000
        // and not the 50.25 of the label test.
        QCOMPARE(shade->bottomRight->coords().x(), 50.0);
        QCOMPARE(
            LabelText(*viewer.chart),
            QStringLiteral("Worst window of 7 days\nt = 44.000 to 50.000 days\nTWAC 1.14E+0 µg/L"));

        // Checking calendar dates redraws the label straight away, with dates counted from the
        // series' first day.
        viewer.graphPage->findChild<QCheckBox*>(QStringLiteral("CalendarDatesCheck"))
            ->setChecked(true);
        QVERIFY(
            LabelText(*viewer.chart).contains(QStringLiteral("1980-02-14 00:00 to 1980-02-20")));
        // With the window at the plot's right edge the label, end date and all, stays inside.
        viewer.dialog->resize(700, 500);
        viewer.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(viewer.dialog.get()));
        // Ending the x range at 51 puts the window's end next to the plot's right edge, where the
        // label has least room.
        viewer.chart->xAxis->setRange(0.0, 51.0);
        viewer.chart->replot();
        auto* label = qobject_cast<QCPItemText*>(
            ItemNamed(*viewer.chart, QStringLiteral("WorstWindowLabel")));
        const QRect plot = viewer.chart->axisRect()->rect();
        // Both corners of the label, in pixels, must lie inside the axis rectangle.
        QVERIFY(plot.contains(label->topLeft->pixelPosition().toPoint()));
        QVERIFY(plot.contains(label->bottomRight->pixelPosition().toPoint()));

        // Index 0 removes both the shade and the label.
        viewer.selector->setCurrentIndex(0);
        QVERIFY(ItemNamed(*viewer.chart, QStringLiteral("WorstWindowShade")) == nullptr);
        QVERIFY(LabelText(*viewer.chart).isEmpty());
    }

    void eventRowOpensTheGraphAtTheEvent() {
        Viewer viewer;
        // Column 2, the start date, of the only event row.
        viewer.doubleClick(0, 0, 2);
        QCOMPARE(viewer.inner->currentWidget(), viewer.graphPage);
        viewer.waitForGraph();
        // QTRY_COMPARE waits until the series is loaded and the zoom is applied; the exact checks
        // below it then hold.
        QTRY_COMPARE(viewer.chart->xAxis->range().lower, 41.0 - 3.8);
        // 19 days from t = 41 with 3.8 days on each side; the highest point in view is 2.
        QCOMPARE(viewer.chart->xAxis->range().lower, 41.0 - 3.8);
        QCOMPARE(viewer.chart->xAxis->range().upper, 60.0 + 3.8);
        // The y range fits the peak of 2 that is in view, with less than 0.5 of headroom.
        QVERIFY(viewer.chart->yAxis->range().upper >= 2.0);
        QVERIFY(viewer.chart->yAxis->range().upper < 2.5);
    }

    void maxWindowRowShowsThatWindow() {
        Viewer viewer;
        viewer.doubleClick(2, 1, 0);  // the "Min" row: nothing happens
        QVERIFY(viewer.inner->currentWidget() != viewer.graphPage);

        // Row 0, the 7-day Max, switches to the graph, selects 7 and frames the window from 44 to
        // 50 with some margin on each side.
        viewer.doubleClick(2, 0, 3);
        QCOMPARE(viewer.inner->currentWidget(), viewer.graphPage);
        viewer.waitForGraph();
        QTRY_COMPARE(viewer.selector->currentData().toInt(), 7);
        QVERIFY(LabelText(*viewer.chart).contains(QStringLiteral("TWAC 1.14E+0")));
        QVERIFY(viewer.chart->xAxis->range().lower < 44.0);
        QVERIFY(viewer.chart->xAxis->range().upper > 50.0);

        // Row 2, the 56-day user-defined Max, selects the last item, index 11, while the graph is
        // already open.
        viewer.doubleClick(2, 2, 0);
        QCOMPARE(viewer.selector->currentIndex(), 11);
        QVERIFY(LabelText(*viewer.chart).startsWith(QStringLiteral("Worst window of 56 days")));
    }

    // A double-click on an event of the "All files" page opens the graph of that event's file
    // zoomed to the event, as the file's own events table does.
    void allFilesEventRowOpensThatFilesGraphAtTheEvent() {
        QTemporaryDir dir;
        MessageRecorder messages;
        const QDir folder(dir.path());
        // Each overview row starts with dashes for Scenario and Run ID, then the output folder
        // with a trailing slash as Path.
        const QByteArray prefix = "-\t-\t" + QFile::encodeName(dir.path()) + "/\t";
        const QByteArray windows =
            "Scenario\tRun ID\tPath\tWindow size [days]\tPercentile\tAUC [h*\xb5g/L]\tTWAC "
            "[\xb5g/L]\r\n" +
            prefix + "1\tMax\t2.000e+00\t2.000e+00\r\n" + prefix +
            "1\tMax\t2.000e+00\t2.000e+00\r\n";
        // Two events; the second starts at t = 10 and lasts 5 days, and the grid lists it in row 1
        // with b.con as its file.
        const QByteArray events =
            "Scenario\tRun ID\tPath\tThreshold conc. [\xb5g/L]\tEvent no.\tStart date & "
            "time\tt [days]\tMax.conc. [\xb5g/L]\tDuration [days]\tInterval [days]\tNo. "
            "extrema\tAUC [h*\xb5g/L]\tTWAC-event [\xb5g/L]\tTWAC-background [\xb5g/L]\r\n" +
            prefix +
            "7.000e-01 (zero level)\t1\t1980-02-10\t41.000\t2.000e+00\t19.000\t-\t1\t"
            "2.100e+01\t1.105e+00\t1.000e+00\r\n" +
            prefix +
            "7.000e-01 (zero level)\t1\t1980-01-11\t10.000\t2.000e+00\t5.000\t-\t1\t"
            "2.100e+01\t1.105e+00\t1.000e+00\r\n";
        WriteBytes(folder.filePath(QStringLiteral("Overview_MovingWindowSummary.txt")), windows);
        // The event summary holds only its title line.
        WriteBytes(folder.filePath(QStringLiteral("Overview_EventSummary.txt")), "Scenario\r\n");
        WriteBytes(folder.filePath(QStringLiteral("Overview_Events.txt")), events);
        EditedSettings settings;
        settings.dataSource = 1;
        settings.outputDirectory = dir.path().toStdString();
        settings.thresholdLevels = {0.7};
        // a.con and b.con are the two inputs, so page 0 is "All files", page 1 is a.con and page 2
        // is b.con.
        for (const QString& name : {QStringLiteral("a.con"), QStringLiteral("b.con")}) {
            WriteBytes(folder.filePath(name), HundredDays());
            settings.inputFiles.push_back({folder.filePath(name).toStdString(), -1});
        }
        TResultDlg dialog(settings);
        dialog.BuildResultPages();
        auto* page = qobject_cast<TOverviewPage*>(dialog.Pages->widget(0));
        QVERIFY(page != nullptr);
        // QTRY_VERIFY polls until the overview page reports that its events are loaded.
        QTRY_VERIFY(page->eventsLoaded());
        TOverviewGrid& grid = *page->EventsGrid;
        QCOMPARE(grid.model()->index(1, 3).data().toString(), QStringLiteral("b.con"));
        // Double-clicking column 0 of row 1 jumps to page 2, b.con's page, and opens its graph
        // tab, index 3.
        emit grid.doubleClicked(grid.model()->index(1, 0));
        QCOMPARE(dialog.Pages->currentIndex(), 2);
        auto* inner = dialog.Pages->widget(2)->findChild<QTabWidget*>();
        QCOMPARE(inner->currentIndex(), 3);
        auto* chart = inner->widget(3)->findChild<TGraphChart*>();
        QVERIFY(chart != nullptr);
        // 5 days from t = 10 with a day on each side.
        QTRY_COMPARE(chart->xAxis->range().lower, 9.0);
        QCOMPARE(chart->xAxis->range().upper, 16.0);
    }
};

QTEST_MAIN(WorstWindowDisplayTest)
#include "worst_window_display_test.moc"
