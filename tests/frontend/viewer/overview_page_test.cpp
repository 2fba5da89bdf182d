/*
 * Tests the viewer's overview page, which takes a directory of result tables, a list of input
 * files, three thresholds and a unit, reads the tables without blocking the constructor and then
 * fills its grids, filters, notice and window profile chart. Each test writes the fixture tables
 * into a temporary directory, builds a page, waits for both the loaded and eventsShown signals,
 * and then drives filters, sorting, clipboard copy, double-clicks and chart navigation. The
 * default locale is US English. Tests that need German numbers switch the locale only while the
 * page loads, which shows that the page keeps the locale it loaded under.
 */
#include "frontend/viewer/overview_page.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "frontend/viewer/overview_grid.h"
#include "frontend/viewer/window_profile_chart.h"
#include "frontend_test_support.h"
#include "overview_fixture.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

// The page input uses the fixture's input list, thresholds 0.1, 1 and 5 and the unit µg/L, which
// reappears in column headers and axis labels.
OverviewPageInput FixtureInput(const QString& directory) {
    return {directory, kInputs, {0.1, 1.0, 5.0}, QStringLiteral("µg/L")};
}

/// Waits until the page has shown all its tables.
void WaitUntilLoaded(TOverviewPage& page) {
    // The tables and the events arrive as separate signals, so each is awaited unless its flag is
    // already set, with five seconds each.
    QSignalSpy loaded(&page, &TOverviewPage::loaded);
    QSignalSpy events(&page, &TOverviewPage::eventsShown);
    if (!page.isLoaded()) QVERIFY(loaded.wait(5000));
    if (!page.eventsLoaded()) QVERIFY(events.wait(5000));
}

/// The page once its tables have arrived.
std::unique_ptr<TOverviewPage> LoadedPage(const QString& directory) {
    auto page = std::make_unique<TOverviewPage>(FixtureInput(directory));
    WaitUntilLoaded(*page);
    return page;
}

// Reads each row's display text through the grid's model, so the list follows the grid's current
// sort order and filters.
QStringList Column(const TOverviewGrid& grid, int column) {
    QStringList cells;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        cells << grid.model()->index(row, column).data().toString();
    }
    return cells;
}

// Returns the first graph with that name, or null, so tests can also check that a graph is gone.
QCPGraph* GraphNamed(QCustomPlot& chart, const QString& name) {
    for (int i = 0; i < chart.graphCount(); ++i) {
        if (chart.graph(i)->name() == name) return chart.graph(i);
    }
    return nullptr;
}

}  // namespace

class OverviewPageTest : public QObject {
    Q_OBJECT

  private slots:
    // Every test starts with a decimal point. Tests that switch to German restore this right after
    // loading.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void readsTheTablesOffTheInterfaceThread() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        TOverviewPage page(FixtureInput(dir.path()));
        QVERIFY(!page.isLoaded());  // the constructor does not wait for the files
        QVERIFY(!page.eventsLoaded());
        WaitUntilLoaded(page);
        QVERIFY(page.Notice->text().isEmpty());
        // With three files and three thresholds there are 9 events-per-file rows. The 27 window
        // rows are three files times three windows times three statistics.
        QCOMPARE(page.EventsPerFileGrid->model()->rowCount(), 9);
        QCOMPARE(page.EventsGrid->model()->rowCount(), 5);
        QCOMPARE(page.SummaryGrid->model()->rowCount(), 4);
        QCOMPARE(page.WindowsGrid->model()->rowCount(), 27);
        // Column 6 carries the unit from the page input.
        QCOMPARE(page.WindowsGrid->model()->headerData(6, Qt::Horizontal).toString(),
                 QStringLiteral("TWAC [µg/L]"));
        QCOMPARE(page.Tabs->tabText(0).trimmed(), QStringLiteral("Window profile"));
        QCOMPARE(page.Tabs->tabText(1).trimmed(), QStringLiteral("Events per file"));
    }

    void missingTablesAreNamed() {
        QTemporaryDir dir;
        // The directory is left empty, yet the page still finishes loading and names the missing
        // files instead of failing.
        auto page = LoadedPage(dir.path());
        QVERIFY(page->isLoaded());
        QVERIFY(page->Notice->text().startsWith(QStringLiteral("Overview files")));
        QCOMPARE(page->ProfileChart->graphCount(), 0);
        // With no window rows there are no statistics, so the selector is disabled.
        QVERIFY(!page->StatisticSelector->isEnabled());  // nothing to choose from
    }

    // A table that breaks off in a malformed row shows the rows before it, and the notice
    // names the file, the line and the fault.
    void malformedTableIsNamed() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        const QString windows =
            OverviewTablePath(dir.path(), kivo::ResultTable::MovingWindowSummary);
        QFile file(windows);
        QVERIFY(file.open(QIODevice::Append));
        file.write("R1 Stream\t00002\t/in/\t7\tMax\tmany\t1.000e+00\n");
        file.close();
        auto page = LoadedPage(dir.path());
        QCOMPARE(page->WindowsGrid->model()->rowCount(), 27);  // the rows before the fault
        QVERIFY2(page->Notice->text().startsWith(QStringLiteral("Not read to its end: ") + windows +
                                                 QStringLiteral(", line 29: ")),
                 qPrintable(page->Notice->text()));
        // The fault is reported once, not once per consumer of the table.
        QCOMPARE(page->Notice->text().count(QStringLiteral("Not read to its end")), 1);
    }

    void sortsNumericallyAndFiltersByScenarioThresholdAndWindow() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        TOverviewGrid& windows = *page->WindowsGrid;
        // As text 9.000e+00 would sort above 3.000e+01.
        windows.sortByColumn(5, Qt::DescendingOrder);
        QCOMPARE(Column(windows, 5).mid(0, 4),
                 (QStringList{"3.000e+01", "3.000e+01", "3.000e+01", "2.000e+01"}));
        windows.sortByColumn(3, Qt::AscendingOrder);  // "56 (user defined)" after "2"
        QCOMPARE(Column(windows, 3).last(), QStringLiteral("56 (user defined)"));

        // The scenario filter narrows the windows grid to 9 rows, events per file to 3 rows and
        // the profile to one line.
        page->ScenarioFilter->setCurrentText(QStringLiteral("R1 Stream"));
        QCOMPARE(windows.model()->rowCount(), 9);
        QCOMPARE(page->EventsPerFileGrid->model()->rowCount(), 3);
        QCOMPARE(page->ProfileChart->graphCount(), 1);  // the profile shows that scenario only
        // Index 0 clears the scenario filter, which is why all 27 window rows return below.
        page->ScenarioFilter->setCurrentIndex(0);
        // The threshold is chosen by its text as the filter lists it, in the default decimal mark.
        page->ThresholdFilter->setCurrentText(QStringLiteral("1.000e+00"));
        QCOMPARE(Column(*page->EventsPerFileGrid, 4), (QStringList{"1", "0", "2"}));
        QCOMPARE(page->EventsGrid->model()->rowCount(), 3);
        QCOMPARE(windows.model()->rowCount(), 27);  // no threshold column
        // Window filtering uses the same label text as the window column, user-defined suffix
        // included.
        page->WindowFilter->setCurrentText(QStringLiteral("56 (user defined)"));
        QCOMPARE(windows.model()->rowCount(), 9);

        // Events per file, most events first: one click on the heading.
        page->ThresholdFilter->setCurrentIndex(0);
        page->EventsPerFileGrid->sortByColumn(4, Qt::DescendingOrder);
        QCOMPARE(Column(*page->EventsPerFileGrid, 4).mid(0, 3), (QStringList{"3", "2", "1"}));
    }

    // The events grid names each row's file after the path, with the full path as tooltip,
    // and a double-click asks for that file's graph at the event, also once sorted.
    void eventRowsNameTheirFileAndOpenItsGraph() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        TOverviewGrid& events = *page->EventsGrid;
        QCOMPARE(events.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("File"));
        QCOMPARE(events.model()->headerData(4, Qt::Horizontal).toString(),
                 QStringLiteral("Threshold conc. [µg/L]"));
        // Files 1 and 3 are both D1_ditch.out; the stream has no events.
        QCOMPARE(Column(events, 3), (QStringList{"D1_ditch.out", "D1_ditch.out", "D1_ditch.out",
                                                 "D1_ditch.out", "D1_ditch.out"}));
        QCOMPARE(events.model()->index(0, 3).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("/in/D1_ditch.out"));
        QCOMPARE(events.model()->index(0, 4).data().toString(),
                 QStringLiteral("1.000e-01 (zero level)"));

        // The signal carries a file index, an event time and a duration.
        QSignalSpy opened(page.get(), &TOverviewPage::eventOpened);
        // Unsorted, row 3 belongs to the third file, which is reported as index 2.
        emit events.doubleClicked(events.model()->index(3, 0));  // of the third file
        // Sorted by threshold, highest first: the rows of 0.1, of the first file, come last.
        events.sortByColumn(4, Qt::DescendingOrder);
        // After sorting, row 3 belongs to the first file. Column 6 is used to show that a
        // double-click on any cell opens the graph.
        emit events.doubleClicked(events.model()->index(3, 6));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0][0].toInt(), 2);
        // File indices count from zero, so the first file is 0.
        QCOMPARE(opened[1][0].toInt(), 0);
        QCOMPARE(opened[0][1].toDouble(), 1.0);  // t and duration of the event
        QCOMPARE(opened[0][2].toDouble(), 0.5);
    }

    // Sorting compares values, not texts: 9 before 10, 1e-5 below 1e-3, "-" first.
    void sortsByTypedValues_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        // Each row gives a column of the events grid and its expected order after an ascending
        // sort.
        QTest::newRow("event no.") << 5 << QStringList{"2", "9", "10"};
        QTest::newRow("TWAC") << 13 << QStringList{"1.000e-05", "2.000e-04", "1.000e-03"};
        // "-" stands for no interval and sorts before every number.
        QTest::newRow("interval") << 10 << QStringList{"-", "9.500", "10.000"};
    }
    void sortsByTypedValues() {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        // The heading is the fixture's first line, newline included, so the written file keeps the
        // reader's expected columns.
        const QByteArray title = EventsText().left(EventsText().indexOf('\n') + 1);
        const QByteArray start = kDitch + "1.000e-01 (zero level)\t";
        const QByteArray middle = "\t1980-01-01\t1.000\t2.000e+00\t0.500\t";
        // The three rows end in CRLF and are written in an order that matches none of the expected
        // orders, so each check needs a real sort. Event numbers are 2, 9, 10, intervals are -,
        // 10.000, 9.500 and TWAC values are 2e-4, 1e-3, 1e-5.
        WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Overview_Events.txt")),
                   title + start + "2" + middle + "-\t1\t1.0e+00\t2.000e-04\t1.0e+00\r\n" + start +
                       "9" + middle + "10.000\t1\t1.0e+00\t1.000e-03\t1.0e+00\r\n" + start + "10" +
                       middle + "9.500\t1\t1.0e+00\t1.000e-05\t1.0e+00\r\n");
        auto page = LoadedPage(dir.path());
        page->EventsGrid->sortByColumn(column, Qt::AscendingOrder);
        QCOMPARE(Column(*page->EventsGrid, column), ascending);
    }

    // The threshold filter lists the thresholds with the user's decimal mark and filters by
    // their values.
    void thresholdFilterShowsTheUsersDecimalMark() {
        // German is set before construction so that loading formats the threshold list with a
        // decimal comma.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Item 0 is the unfiltered entry, so the thresholds start at item 1.
        QCOMPARE(page->ThresholdFilter->itemText(1), QStringLiteral("1,000e-01"));
        QCOMPARE(page->ThresholdFilter->itemText(2), QStringLiteral("1,000e+00"));
        // Index 2 is 1.0. Filtering still compares values even though the item text uses a comma.
        page->ThresholdFilter->setCurrentIndex(2);
        QCOMPARE(page->EventsGrid->model()->rowCount(), 3);
        // Only 2 of the 4 summary rows belong to threshold 1.0.
        QCOMPARE(page->SummaryGrid->model()->rowCount(), 2);
        QCOMPARE(Column(*page->EventsPerFileGrid, 4), (QStringList{"1", "0", "2"}));
    }

    void copiesTheSelectedCells() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        TOverviewGrid& grid = *page->EventsPerFileGrid;
        // Selects the two-by-two block of rows 0 and 1, columns 3 and 4, which hold the threshold
        // and the event count.
        grid.selectionModel()->select(
            QItemSelection(grid.model()->index(0, 3), grid.model()->index(1, 4)),
            QItemSelectionModel::Select);
        QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
        // Cells are joined by tabs, and every row, the last one included, ends in CRLF.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("1.000e-01\t3\r\n1.000e+00\t1\r\n"));
    }

    void profileDrawsOneLinePerFileWithThresholdsAndRac() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TWindowProfileChart& chart = *page->ProfileChart;
        // One entry per statistic in the window table. The third is the user-defined 95th
        // percentile.
        QCOMPARE(page->StatisticSelector->count(), 3);
        QVERIFY(page->StatisticSelector->isEnabled());
        QCOMPARE(page->StatisticSelector->itemText(2), QStringLiteral("95th (user defined)"));
        QCOMPARE(chart.graphCount(), 3);
        // Each line is named by scenario, project number and file name.
        QCOMPARE(chart.graph(1)->name(), QStringLiteral("R1 Stream, 00002, R1_stream.out"));
        QCOMPARE(chart.graph(1)->dataCount(), 3);
        // Three points per line, one per window. The third lies at the user-defined 56 days.
        QCOMPARE(chart.graph(1)->data()->at(2)->key, 56.0);
        QCOMPARE(chart.itemCount(), 3);  // the three thresholds
        // The windows run from 1 to 100 days, so the x axis is logarithmic.
        QCOMPARE(chart.xAxis->scaleType(), QCPAxis::stLogarithmic);
        QCOMPARE(chart.yAxis->label(), QStringLiteral("TWAC [µg/L]"));

        // The comma is accepted although the default locale is English again, because the page
        // keeps the locale it loaded under.
        page->RacEdit->setText(QStringLiteral("1,5"));  // the German decimal comma
        // Points above the RAC are drawn as a separate named graph, which is looked up by name.
        QCPGraph* above = GraphNamed(chart, QStringLiteral("Above RAC"));
        QVERIFY(above != nullptr);
        QCOMPARE(above->dataCount(), 6);  // the TWAC Max of files 2 and 3 (2 and 3) at 3 windows
        QCOMPARE(chart.itemCount(), 5);   // thresholds, the RAC line and its label

        page->StatisticSelector->setCurrentIndex(1);  // 50th: 0.1 to 0.3, none above
        QCOMPARE(GraphNamed(chart, QStringLiteral("Above RAC"))->dataCount(), 0);
        page->QuantitySelector->setCurrentIndex(1);  // AUC: no concentration lines
        QCOMPARE(chart.itemCount(), 0);
        // The AUC view removes the graph entirely rather than leaving it empty.
        QCOMPARE(GraphNamed(chart, QStringLiteral("Above RAC")), nullptr);
        QCOMPARE(chart.yAxis->label(), QStringLiteral("AUC [h*µg/L]"));
    }

    // On a narrow chart the legend lies below the plot, away from points and the RAC label,
    // no two window labels overlap, and the file without values is named under the chart.
    void legendNoteAndLabelsLeaveThePlotReadable() {
        // The chart is tested alone at 420 by 420 pixels to force a narrow layout.
        TWindowProfileChart chart;
        chart.resize(420, 420);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        ProfileView view;
        // Eleven windows, with 56 given after 100, so the labels must be placed by value and not
        // by order.
        for (int days : {1, 2, 4, 7, 14, 21, 28, 42, 50, 100, 56}) {
            view.windows.push_back({days, std::to_string(days)});
        }
        // Each line pairs a file index with one value per window.
        view.lines = {{0, std::vector<double>(11, 2.0)}, {1, std::vector<double>(11, 1.0)}};
        view.labels = {QStringLiteral("D1 Ditch · Project_1 (segment 10)"),
                       QStringLiteral("D1 Ditch · Project_2 (segment 10)")};
        view.withoutValues = {QStringLiteral("big1")};
        view.hasRac = true;
        view.rac = 1.5;
        chart.showProfile(view);
        chart.replot();
        QTest::qWait(50);  // the queued replot with the thinned labels
        QVERIFY(chart.legend->visible());
        // The legend's outer rectangle must not touch the axis rectangle where points and the RAC
        // label lie.
        QVERIFY(!chart.legend->outerRect().intersects(chart.axisRect()->rect()));
        bool noted = false;
        // The note may sit anywhere in the layout, so all elements are searched recursively.
        for (QCPLayoutElement* element : chart.plotLayout()->elements(true)) {
            if (auto* text = qobject_cast<QCPTextElement*>(element)) {
                noted = noted || text->text() == QStringLiteral("No values for: big1");
            }
        }
        QVERIFY(noted);
        const auto ticker = chart.xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(!ticker.isNull());
        const QFontMetrics metrics(chart.xAxis->tickLabelFont());
        double lastRight = -1e9;
        int labelled = 0;
        // The text ticker stores labels by key, so they are walked left to right. Empty labels are
        // the thinned ones. Each kept label must start to the right of the previous one's end.
        for (auto tick = ticker->ticks().cbegin(); tick != ticker->ticks().cend(); ++tick) {
            if (tick.value().isEmpty()) continue;
            const double half = metrics.horizontalAdvance(tick.value()) / 2.0;
            const double x = chart.xAxis->coordToPixel(tick.key());
            QVERIFY2(x - half > lastRight, qPrintable(tick.value()));
            lastRight = x + half;
            ++labelled;
        }
        QVERIFY(labelled >= 5 && labelled < 11);  // some labels, not all, fit 420 pixels
    }

    void navigatesTheLogarithmicAxis() {
        QTemporaryDir dir;
        WriteOverviewFixture(dir.path());
        auto page = LoadedPage(dir.path());
        TWindowProfileChart& chart = *page->ProfileChart;
        const QCPRange all = chart.xAxis->range();
        // The full range pads the windows from 1 to 100 by a factor of 1.25 on each side, giving
        // 0.8 to 125.
        QCOMPARE(all.lower, 1.0 / 1.25);
        QCOMPARE(all.upper, 100.0 * 1.25);
        chart.zoomIn();
        // A tenth of the span on each side, in decades.
        const double decades = std::log10(all.upper / all.lower);
        QVERIFY(std::abs(std::log10(chart.xAxis->range().lower / all.lower) - decades / 10) < 1e-9);
        chart.scrollLeft();
        chart.scrollLeft();
        chart.scrollLeft();
        // Three steps left bring the lower edge back to exactly the full range's lower edge.
        QVERIFY(std::abs(chart.xAxis->range().lower - all.lower) < 1e-9);
        chart.resetView();
        // Resetting restores the padded full range.
        QCOMPARE(chart.xAxis->range().upper, all.upper);
    }
};

// QTEST_MAIN creates the QApplication that the widgets, the clipboard and the charts need, and
// runs the private slots in order.
QTEST_MAIN(OverviewPageTest)
#include "overview_page_test.moc"
