#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "common/result_reader.h"
#include "common/result_tables.h"
#include "frontend/core/overview_records.h"

// The overview tables of three input entries, for the core's tests (Qt Core only) and the
// viewer's.

namespace kivo::gui::test {

// Three input entries: a ditch and a stream in one folder, and a second segment of the
// ditch file, whose rows carry the same prefix cells as the first.
inline const QStringList kInputs = {QStringLiteral("/in/D1_ditch.out"),
                                    QStringLiteral("/in/R1_stream.out"),
                                    QStringLiteral("/in/D1_ditch.out")};
inline const QByteArray kDitch = "D1 Ditch\t00001 \t/in/\t";
inline const QByteArray kStream = "R1 Stream\t00002\t/in/\t";

inline QByteArray WindowsText() {
    QByteArray text =
        "Scenario\tRun ID\tPath\tWindow size [days]\tPercentile\tAUC [h*\xb5g/L]\tTWAC "
        "[\xb5g/L]\r\n";
    const QList<QByteArray> prefixes = {kDitch, kStream, kDitch};
    for (int file = 0; file < 3; ++file) {
        const QByteArray n = QByteArray::number(file + 1);
        for (const QByteArray& window :
             {QByteArray("1"), QByteArray("2"), QByteArray("56 (user defined)")}) {
            text += prefixes[file] + window + "\tMax\t" + n + ".000e+01\t" + n + ".000e+00\r\n";
            text += prefixes[file] + window + "\t50th\t" + n + ".000e+00\t" + n + ".000e-01\r\n";
            text += prefixes[file] + window + "\t95th (user defined)\t" + n + ".500e+00\t" + n +
                    ".500e-01\r\n";
        }
    }
    return text;
}

inline QByteArray SummaryText() {
    return "Scenario\tRun ID\tPath\tThreshold conc. [\xb5g/L]\tNo. events\tPercentile\tMax. "
           "conc. [\xb5g/L]\tDuration [days]\tInterval [days]\tNo. extrema\tAUC "
           "[h*\xb5g/L]\tTWAC [\xb5g/L]\tAUC-background [h*\xb5g/L]\tTWAC-background "
           "[\xb5g/L]\r\n" +
           kDitch +
           "1.000e-01 (zero level)\t3\tMax\t5.000e+00\t2.500\t9.000\t1.000\t8.000e+01"
           "\t1.0e+00\t1.0e+00\t1.0e+00\r\n" +
           kDitch +
           "1.000e-01 (zero level)\t3\tMin\t1.000e+00\t0.500\t1.000\t1.000\t8.000e+00"
           "\t1.0e+00\t1.0e+00\t1.0e+00\r\n" +
           "\r\n" +  // an empty line is no row
           kDitch +
           "1.000e+00\t1\tMax\t4.000e+00\t1.250\t-\t1.000\t3.000e+01"
           "\t1.0e+00\t1.0e+00\t1.0e+00\r\n" +
           // the stream has no event; the second ditch segment one above 1.0
           kDitch +
           "1.000e+00\t2\tMax\t7.000e+00\t0.750\t3.000\t2.000\t4.000e+01"
           "\t1.0e+00\t1.0e+00\t1.0e+00\r\n";
}

inline QByteArray EventsText() {
    const QByteArray tail =
        "\t1980-01-01\t1.000\t2.000e+00\t0.500\t-\t1\t1.0e+00\t1.0e+00\t1.0e+00\r\n";
    return "Scenario\tRun ID\tPath\tThreshold conc. [\xb5g/L]\tEvent no.\tStart date & "
           "time\tt [days]\tMax.conc. [\xb5g/L]\tDuration [days]\tInterval [days]\tNo. "
           "extrema\tAUC [h*\xb5g/L]\tTWAC-event [\xb5g/L]\tTWAC-background [\xb5g/L]\r\n" +
           kDitch + "1.000e-01 (zero level)\t1" + tail + kDitch + "1.000e-01 (zero level)\t2" +
           tail + kDitch + "1.000e+00\t1" + tail + kDitch + "1.000e+00\t1" + tail + kDitch +
           "1.000e+00\t2" + tail;
}

/// Writes the three overview tables of the fixture into `directory`.
inline void WriteOverviewFixture(const QString& directory) {
    const QDir dir(directory);
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("Overview_Events.txt"), EventsText()},
        {QStringLiteral("Overview_EventSummary.txt"), SummaryText()},
        {QStringLiteral("Overview_MovingWindowSummary.txt"), WindowsText()}};
    for (const auto& [name, bytes] : files) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
}

/// A text of the tables' records as a string (Windows-1252 read as Latin-1).
inline QString TableString(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

/// The input files as the records are joined to them: UTF-8.
inline std::vector<std::string> Utf8Paths(const QStringList& inputs) {
    std::vector<std::string> paths;
    for (const QString& input : inputs) paths.push_back(input.toStdString());
    return paths;
}

/// The records of the overview tables `events`, `summary` and `windows`, joined to `inputs`.
inline OverviewRecords JoinedRecords(const QByteArray& events, const QByteArray& summary,
                                     const QByteArray& windows, const QStringList& inputs) {
    const auto text = [](const QByteArray& bytes) {
        return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    OverviewRecords records;
    records.eventRecords = kivo::ParseOverviewEvents(text(events), "events").table;
    records.summaryRecords = kivo::ParseOverviewSummary(text(summary), "summary").table;
    records.windowRecords = kivo::ParseOverviewWindows(text(windows), "windows").table;
    JoinOverviewRows(records, Utf8Paths(inputs));
    return records;
}

/// The records of the fixture's tables, joined to kInputs.
inline OverviewRecords FixtureRecords() {
    return JoinedRecords(EventsText(), SummaryText(), WindowsText(), kInputs);
}

/// The records of the overview tables an engine run wrote into `directory`, joined to `inputs`.
inline OverviewRecords EngineRecords(const QString& directory, const QStringList& inputs) {
    const auto bytes = [&directory](kivo::ResultTable table) {
        const std::string_view name = kivo::OverviewTableName(table);
        QFile file(QDir(directory).filePath(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    return JoinedRecords(bytes(kivo::ResultTable::Events), bytes(kivo::ResultTable::EventSummary),
                         bytes(kivo::ResultTable::MovingWindowSummary), inputs);
}

}  // namespace kivo::gui::test
