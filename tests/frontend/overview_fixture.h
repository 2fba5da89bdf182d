#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include "frontend_test_support.h"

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
    WriteBytes(dir.filePath(QStringLiteral("Overview_Events.txt")), EventsText());
    WriteBytes(dir.filePath(QStringLiteral("Overview_EventSummary.txt")), SummaryText());
    WriteBytes(dir.filePath(QStringLiteral("Overview_MovingWindowSummary.txt")), WindowsText());
}

}  // namespace kivo::gui::test
