/*
 * Tests the moving-window profile built from overview records. It checks the list of windows, the
 * statistics that can be chosen, and, for each run, the values of one statistic across all
 * windows. Records come either from the shared fixture or from tables that an engine run wrote
 * under the test data folder. A window with no row for the chosen statistic yields NaN.
 */
#include "frontend/core/window_profile.h"

#include <QtTest>
#include <cmath>

#include "overview_fixture.h"

using namespace kivo::gui;
using namespace kivo::gui::test;

namespace {

// Converts with TableString so that lists of labels compare as QStringLists.
QStringList Strings(const std::vector<std::string>& texts) {
    QStringList strings;
    for (const std::string& text : texts) strings << TableString(text);
    return strings;
}

}  // namespace

class WindowProfileTest : public QObject {
    Q_OBJECT

  private slots:
    // The third window is the user-defined 56-day one, and its cell carries the "(user defined)"
    // mark.
    void profileTakesTheChosenStatisticPerWindow() {
        const OverviewRecords records = FixtureRecords();
        const std::vector<ProfileWindow> windows = ProfileWindows(records);
        QCOMPARE(windows.size(), std::size_t{3});
        QCOMPARE(windows[2].days, 56);
        QCOMPARE(TableString(windows[2].cell), QStringLiteral("56 (user defined)"));
        QCOMPARE(Strings(ProfileStatistics(records)),
                 (QStringList{"Max", "50th", "95th (user defined)"}));

        const std::vector<ProfileLine> twac =
            ProfileLines(records, windows, "Max", ProfileQuantity::Twac);
        QCOMPARE(twac.size(), std::size_t{3});
        QCOMPARE(twac[1].run, 1);
        QCOMPARE(twac[1].values, (std::vector<double>{2.0, 2.0, 2.0}));
        const std::vector<ProfileLine> auc =
            ProfileLines(records, windows, "95th (user defined)", ProfileQuantity::Auc);
        // The 95th user-defined percentile is looked up by its full label, including the mark.
        QCOMPARE(auc[2].values[0], 3.5);

        // A window without a row for that statistic stays a gap.
        OverviewRecords gap = records;
        // Dropping the first window row and joining the rows again against the inputs leaves that
        // run without a Max row for the first window.
        gap.windowRecords.rows.erase(gap.windowRecords.rows.begin());
        JoinOverviewRows(gap, Utf8Paths(kInputs));
        // NaN marks the gap rather than a zero, which would read as a real value.
        QVERIFY(std::isnan(ProfileLines(gap, windows, "Max", ProfileQuantity::Twac)[0].values[0]));
    }

    // The moving window table of an engine run: its windows, statistics and values per file.
    void profileOfAnEngineRun() {
        const OverviewRecords records =
            EngineRecords(QStringLiteral(KIVO_TEST_DATA_DIR "/analysis/expected"),
                          {QStringLiteral("series/alpha.con"), QStringLiteral("beta.con")});
        const std::vector<ProfileWindow> windows = ProfileWindows(records);
        // Five windows, with the user-defined 3-day window last.
        QCOMPARE(windows.size(), std::size_t{5});
        QCOMPARE(TableString(windows.back().cell), QStringLiteral("3 (user defined)"));
        QCOMPARE(Strings(ProfileStatistics(records)),
                 (QStringList{"Max", "90th", "50th", "80th (user defined)"}));
        const std::vector<ProfileLine> max =
            ProfileLines(records, windows, "Max", ProfileQuantity::Auc);
        QCOMPARE(max[0].values[0], 7.5);
        QVERIFY(std::isnan(max[1].values[2]));  // beta has no 4-day window
    }
};

QTEST_APPLESS_MAIN(WindowProfileTest)
#include "window_profile_test.moc"
