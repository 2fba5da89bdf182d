/*
 * Tests the main window's settings rules as plain functions on an EditedSettings record, with no
 * window involved. The rules covered are resetting to new settings, choosing a unit, ordering and
 * checking the evaluation period, the input-file, output-directory and substance checks, the
 * wording of messages, and the Save As proposal. Each data-driven case pairs a `_data` method,
 * which adds named columns and rows, with a test method that reads them back by name through
 * QFETCH, so the names and types must match in both. The helpers turn std::string results into
 * QString so that QCOMPARE can print any difference.
 */
#include "frontend/core/settings_rules.h"

#include <QtTest>
#include <set>

using namespace kivo;
using namespace kivo::gui;

namespace {

// QString::fromStdString reads the bytes as UTF-8, so a stored "µg/L" compares equal to the
// QStringLiteral written in the tests.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// An absent message becomes a null QString, so comparing it with an expected text fails visibly
// instead of dereferencing an empty optional.
QString TextOf(const std::optional<SettingsMessage>& message) {
    return message ? Text(message->text) : QString();
}

}  // namespace

/// The rules of the main window's settings, on the record alone.
class SettingsRulesTest : public QObject {
    Q_OBJECT

  private slots:
    // Every field is first set away from its default so that each expectation below proves the
    // reset wrote it. startDirectory alone must survive, and settingsFile becomes the bare name
    // "Noname.kvo", not a path.
    void newSettingsKeepOnlyTheStartDirectory() {
        EditedSettings settings;
        settings.startDirectory = "/home/user";
        settings.settingsFile = "/a/old.kvo";
        settings.inputFiles = {{"/a/run.out", 10}};
        settings.outputDirectory = "/a";
        settings.dataSource = conc_data;
        settings.detectFormat = false;
        settings.evaluationPeriod = 1;
        settings.periodStart = 5;
        settings.periodEnd = 7;
        settings.loq = 2.0;
        settings.thresholdLevels = {0.1};
        settings.userPercentile = 60;
        settings.userWindowSize = 3;
        settings.hourIndex = 1;
        settings.substanceSelection = "CMPA";
        settings.unitId = 2;
        settings.unitName = "ng/L";
        settings.unitFactor = 1e6f;
        ResetToNewSettings(settings);
        QCOMPARE(Text(settings.startDirectory), QStringLiteral("/home/user"));
        QCOMPARE(Text(settings.settingsFile), QStringLiteral("Noname.kvo"));
        QVERIFY(settings.inputFiles.empty());
        QVERIFY(settings.outputDirectory.empty());
        QCOMPARE(settings.dataSource, int(toxswa_out_data_553));
        QVERIFY(settings.detectFormat);
        QCOMPARE(settings.evaluationPeriod, 0);
        QCOMPARE(settings.periodStart, 0);
        QCOMPARE(settings.periodEnd, 365);
        QCOMPARE(settings.loq, 1e-10);
        QVERIFY(settings.thresholdLevels.empty());
        QCOMPARE(settings.userPercentile, 95);
        QCOMPARE(settings.userWindowSize, 56);
        QCOMPARE(settings.hourIndex, 0);
        QVERIFY(settings.substanceSelection.empty());
        QCOMPARE(settings.unitId, 0);
        QCOMPARE(Text(settings.unitName), QStringLiteral("mg/L"));
        QCOMPARE(settings.unitFactor, 1.0f);
    }

    // Ids 0 and 1 set a fixed name and factor. Id 2 is the custom unit and keeps the name and
    // factor already recorded. Ids -1 and 3 are rejected: ChooseUnit returns false and recordedId
    // stays 2.
    void unitChoiceSetsNameAndFactor_data() {
        QTest::addColumn<int>("unitId");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("recordedId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("factor");
        QTest::newRow("mg/L") << 0 << true << 0 << QStringLiteral("mg/L") << 1.0f;
        QTest::newRow("µg/L") << 1 << true << 1 << QStringLiteral("µg/L") << 1000.0f;
        QTest::newRow("custom keeps the user's")
            << 2 << true << 2 << QStringLiteral("ng/L") << 1e6f;
        QTest::newRow("none checked") << -1 << false << 2 << QStringLiteral("ng/L") << 1e6f;
        QTest::newRow("beyond the list") << 3 << false << 2 << QStringLiteral("ng/L") << 1e6f;
    }
    void unitChoiceSetsNameAndFactor() {
        QFETCH(int, unitId);
        QFETCH(bool, known);
        QFETCH(int, recordedId);
        QFETCH(QString, name);
        QFETCH(float, factor);
        EditedSettings settings;
        // The record starts on the custom unit with non-default values, so a rejected choice that
        // left the record alone can be told apart from one that reset it.
        settings.unitId = 2;
        settings.unitName = "ng/L";
        settings.unitFactor = 1e6f;
        QCOMPARE(ChooseUnit(settings, unitId), known);
        QCOMPARE(settings.unitId, recordedId);
        QCOMPARE(Text(settings.unitName), name);
        QCOMPARE(settings.unitFactor, factor);
    }

    // The edited field wins. Moving the start past the end drags the end along (start 400, end 365
    // gives 400, 400). Moving the end before the start pulls the start down (start 100, end 50
    // gives 50, 50). Equal days are left as they are.
    void periodFieldsKeepTheirOrder_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("startEdited");
        QTest::addColumn<int>("newStart");
        QTest::addColumn<int>("newEnd");
        QTest::newRow("start beyond end pushes end") << 400 << 365 << true << 400 << 400;
        QTest::newRow("start before end stays") << 10 << 365 << true << 10 << 365;
        QTest::newRow("end before start pulls start") << 100 << 50 << false << 50 << 50;
        QTest::newRow("end after start stays") << 10 << 50 << false << 10 << 50;
        QTest::newRow("equal days stay") << 7 << 7 << false << 7 << 7;
    }
    void periodFieldsKeepTheirOrder() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, startEdited);
        QFETCH(int, newStart);
        QFETCH(int, newEnd);
        // The same pair of days is resolved differently depending on which field was edited, so
        // the flag picks the rule.
        const PeriodDays period =
            startEdited ? AfterPeriodStartEdited({start, end}) : AfterPeriodEndEdited({start, end});
        QCOMPARE(period.start, newStart);
        QCOMPARE(period.end, newEnd);
    }

    // PeriodProblem accepts {0, 1} but rejects equal days {5, 5} as well as reversed ones {6, 5},
    // so the start must lie strictly before the end. ReversedPeriodNote names both days and speaks
    // only while evaluationPeriod is nonzero.
    void periodChecksAndNotes() {
        QVERIFY(!PeriodProblem({0, 1}));
        for (const PeriodDays reversed : {PeriodDays{5, 5}, PeriodDays{6, 5}}) {
            const std::optional<SettingsMessage> problem = PeriodProblem(reversed);
            QVERIFY(problem);
            QVERIFY(problem->kind == SettingsMessageKind::Plain);
            QCOMPARE(Text(problem->text), QStringLiteral("Invalid evaluation period!"));
        }
        EditedSettings settings;
        settings.evaluationPeriod = 1;
        settings.periodStart = 30;
        settings.periodEnd = 20;
        QCOMPARE(TextOf(ReversedPeriodNote(settings)),
                 QStringLiteral("The evaluation period starts on day 30, after its end on day "
                                "20. Please correct the evaluation period."));
        settings.evaluationPeriod = 0;  // a complete series has no period to correct
        QVERIFY(!ReversedPeriodNote(settings));
    }

    // With evaluationPeriod 0, a period whose start is not strictly before its end (0, 0 or 9, 3)
    // falls back to days 0 to 365, and an ordered one (3, 9) is kept. With evaluationPeriod 1
    // nothing changes, so the period check can still report it.
    void completeSeriesWithoutPeriodKeepsNewPeriod_data() {
        QTest::addColumn<int>("evaluationPeriod");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("keptStart");
        QTest::addColumn<int>("keptEnd");
        QTest::newRow("no period lines") << 0 << 0 << 0 << 0 << 365;
        QTest::newRow("reversed") << 0 << 9 << 3 << 0 << 365;
        QTest::newRow("ordered") << 0 << 3 << 9 << 3 << 9;
        QTest::newRow("user period kept for its check") << 1 << 0 << 0 << 0 << 0;
    }
    void completeSeriesWithoutPeriodKeepsNewPeriod() {
        QFETCH(int, evaluationPeriod);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, keptStart);
        QFETCH(int, keptEnd);
        EditedSettings settings;
        settings.evaluationPeriod = evaluationPeriod;
        settings.periodStart = start;
        settings.periodEnd = end;
        KeepPeriodOfCompleteSeries(settings);
        QCOMPARE(settings.periodStart, keptStart);
        QCOMPARE(settings.periodEnd, keptEnd);
    }

    // A missing file is named without its folder: "/data/in/run 1.out" becomes 'run 1.out', and
    // the same holds for the invalid-segment message.
    void inputFileChecks() {
        QCOMPARE(Text(NoInputFilesMessage().text),
                 QStringLiteral("Please select one or more input files!"));
        const SettingsMessage missing = MissingInputFileMessage("/data/in/run 1.out");
        QVERIFY(missing.kind == SettingsMessageKind::Information);
        QCOMPARE(Text(missing.text), QStringLiteral("File 'run 1.out' not found!"));
        const SettingsMessage segment = InvalidSegmentMessage("x2", "/data/run.out");
        QVERIFY(segment.kind == SettingsMessageKind::Error);
        QCOMPARE(Text(segment.text),
                 QStringLiteral("Invalid segment 'x2' given for file 'run.out'."));
        // EntrySegment returns a given segment unchanged. A missing segment gives an empty
        // optional for toxswa_out_data, which the caller treats as a problem, but -1 for
        // conc_data.
        QVERIFY(EntrySegment(7, toxswa_data) == std::optional<int>(7));
        QVERIFY(EntrySegment(std::nullopt, toxswa_out_data) == std::optional<int>());
        // Concentration files have no segment column: nothing to check.
        QVERIFY(EntrySegment(std::nullopt, conc_data) == std::optional<int>(-1));
        QVERIFY(EntrySegment(3, conc_data) == std::optional<int>(3));
    }

    // The directory test is passed in as a PathTest, so the check needs no real file system; here
    // only "/results" counts as existing.
    void outputDirectoryChecks() {
        const std::set<std::string> folders{"/results"};
        const PathTest isDirectory = [&](const std::string& path) {
            return folders.count(path) > 0;
        };
        QVERIFY(!OutputDirectoryProblem("/results", isDirectory));
        // An empty path gets its own request instead of a "does not exist" message naming an empty
        // folder.
        QCOMPARE(TextOf(OutputDirectoryProblem("", isDirectory)),
                 QStringLiteral("Please select an output directory!"));
        QCOMPARE(TextOf(OutputDirectoryProblem("/gone", isDirectory)),
                 QStringLiteral("Directory '/gone' does not exist. Please select a valid output "
                                "directory!"));
    }

    // A substance is required only for the two .out sources, toxswa_out_data_553 and
    // toxswa_out_data. toxswa_data and conc_data pass without one.
    void substanceIsNeededForOutFilesOnly_data() {
        QTest::addColumn<int>("dataSource");
        QTest::addColumn<QString>("substance");
        QTest::addColumn<bool>("problem");
        QTest::newRow("5.5.3 without") << int(toxswa_out_data_553) << QString() << true;
        QTest::newRow("4.4.3 without") << int(toxswa_out_data) << QString() << true;
        QTest::newRow("5.5.3 with") << int(toxswa_out_data_553) << QStringLiteral("CMPA") << false;
        QTest::newRow(".cwa without") << int(toxswa_data) << QString() << false;
        QTest::newRow(".con without") << int(conc_data) << QString() << false;
    }
    void substanceIsNeededForOutFilesOnly() {
        QFETCH(int, dataSource);
        QFETCH(QString, substance);
        QFETCH(bool, problem);
        const std::optional<SettingsMessage> found =
            SubstanceProblem(dataSource, substance.toStdString());
        QCOMPARE(found.has_value(), problem);
        // The text is compared only when a problem is expected, since found is empty otherwise.
        if (problem) QCOMPARE(Text(found->text), QStringLiteral("No substance selected!"));
    }

    // InvalidLoqMessage quotes the rejected input as typed. UnsavedRunProblem depends only on
    // settingsSaved.
    void valueMessages() {
        QCOMPARE(Text(InvalidLoqMessage("1e-x").text),
                 QStringLiteral("'1e-x' (LOQ) is not a valid float number!"));
        QVERIFY(InvalidConversionFactorMessage().kind == SettingsMessageKind::Plain);
        EditedSettings settings;
        settings.settingsSaved = false;
        QCOMPARE(TextOf(UnsavedRunProblem(settings)),
                 QStringLiteral("Please save settings first!"));
        settings.settingsSaved = true;
        QVERIFY(!UnsavedRunProblem(settings));
    }

    // An absolute settings file is proposed as it stands. A relative name is joined to
    // startDirectory ("Noname.kvo" under "/home/u" gives "/home/u/Noname.kvo"). A root start
    // directory gives "/a/b.kvo" without a doubled slash. An empty start directory leaves the bare
    // name.
    void saveAsProposesTheSettingsFilesFolder_data() {
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<QString>("startDirectory");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("saved file") << "/p/q/run.kvo"
                                    << "/home/u"
                                    << "/p/q/run.kvo";
        QTest::newRow("never saved") << "Noname.kvo"
                                     << "/home/u"
                                     << "/home/u/Noname.kvo";
        QTest::newRow("relative, started at the root") << "a/b.kvo"
                                                       << "/"
                                                       << "/a/b.kvo";
        QTest::newRow("no start directory") << "Noname.kvo"
                                            << ""
                                            << "Noname.kvo";
    }
    void saveAsProposesTheSettingsFilesFolder() {
        QFETCH(QString, settingsFile);
        QFETCH(QString, startDirectory);
        QFETCH(QString, proposal);
        EditedSettings settings;
        settings.settingsFile = settingsFile.toStdString();
        settings.startDirectory = startDirectory.toStdString();
        QCOMPARE(Text(SaveAsProposal(settings)), proposal);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(SettingsRulesTest)
#include "settings_rules_test.moc"
