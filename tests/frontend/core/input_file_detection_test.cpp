/*
 * Tests the input-file helpers. DetectInputFormat chooses a format from the file's extension and,
 * for .out files, from the version line. CheckToxswaOutVersion reports the major version found in
 * the contents. ReadSubstanceNames, ReadSubstanceNames443 and CountSegmentColumns read the first
 * output block. Each case writes its bytes into a temporary folder and passes the path encoded by
 * QFile::encodeName. Folders, missing files and unmatched contents must give the not-recognised,
 * zero or empty results.
 */
#include "frontend/core/input_file_detection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kivo::gui;

Q_DECLARE_METATYPE(kivo::gui::InputFormat)

namespace {

/// Eleven lines as a TOXSWA .out file begins, the version line fourth.
QByteArray OutHeader(const QByteArray& versionText) {
    QByteArray text =
        "* ---------------------------------------\r\n"
        "\r\n"
        "* Results in the layout of the TOXSWA model\r\n"
        "* FOCUS  TOXSWA version   : " +
        versionText +
        "\r\n"
        "* TOXSWA model version    : 3.3.6\r\n";
    for (int line = 5; line < 11; ++line) text += "* header line\r\n";
    return text;
}

std::string Native(const QString& path) {
    // QFile::encodeName gives the bytes the platform uses for the file name, so the std::string
    // names the same file as the QString.
    return QFile::encodeName(path).toStdString();
}

/// A file in `dir` with the given bytes; a null `bytes` writes nothing.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    // A null array stands for a missing file: only the path is returned. An empty but non-null
    // array still creates a zero-length file, as in the "empty file" row.
    if (bytes.isNull()) return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QString EngineFixture(const char* name) {
    return QStringLiteral(KIVO_TEST_DATA_DIR "/toxswa/") + QString::fromLatin1(name);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class InputFileDetectionTest : public QObject {
    Q_OBJECT

  private slots:
    void versionDetection_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<InputFormat>("format");
        QTest::addColumn<int>("version");
        const QByteArray body = "      0.000  01-Jan-1980  ConLiqWatLay_A  1.0  2.0\r\n";
        QTest::newRow("5.5.3") << "run.out" << OutHeader("5.5.3") + body
                               << InputFormat::Toxswa553Out << 5;
        QTest::newRow("4") << "run.out" << OutHeader("4") + body << InputFormat::Toxswa443Out << 4;
        // Only the chosen 4.4.3 mode, which looks at the first character, takes this one.
        QTest::newRow("4.4.3") << "run.out" << OutHeader("4.4.3") + body
                               << InputFormat::NotRecognised << 4;
        // The version comes from the first character, so "5.5.4" and "5.5.3 " still give 5. The
        // format, however, is recognised in these rows only for the exact texts "5.5.3" and "4".
        QTest::newRow("5.5.4") << "run.out" << OutHeader("5.5.4") << InputFormat::NotRecognised
                               << 5;
        QTest::newRow("trailing blank")
            << "run.out" << OutHeader("5.5.3 ") << InputFormat::NotRecognised << 5;
        // A leading 3 gives 0 for both the version and the format.
        QTest::newRow("other version")
            << "run.out" << OutHeader("3.1") << InputFormat::NotRecognised << 0;
        QTest::newRow("empty version text")
            << "run.out" << QByteArray("* FOCUS  TOXSWA version   : \n")
            << InputFormat::NotRecognised << 0;
        // The version line is still found after 2000 bytes of filler and with LF ends, so the
        // search is tied neither to the fourth line nor to CRLF.
        QTest::newRow("LF line ends, version line late")
            << "run.out" << QByteArray(2000, 'x') + "\n\n* FOCUS  TOXSWA version   : 5.5.3\nrest\n"
            << InputFormat::Toxswa553Out << 5;
        // The label's spacing differs from the header's, so the line is not taken as the version
        // line.
        QTest::newRow("no version line")
            << "run.out" << QByteArray("* FOCUS TOXSWA version : 5.5.3\r\n" + body)
            << InputFormat::NotRecognised << 0;
        QTest::newRow("empty file")
            << "run.out" << QByteArray("") << InputFormat::NotRecognised << 0;
        // gone.out is never written, so it is not recognised. The missing gone.cwa below is still
        // taken as ToxswaCwa from its name alone.
        QTest::newRow("missing .out")
            << "gone.out" << QByteArray() << InputFormat::NotRecognised << 0;
        QTest::newRow("cwa by name only")
            << "gone.cwa" << QByteArray() << InputFormat::ToxswaCwa << 0;
        // A name with two dots is judged by its last extension.
        QTest::newRow("con by name only")
            << "a.b.con" << QByteArray("t\tc\n") << InputFormat::Concentration << 0;
        // Upper-case extensions are not recognised, yet the version is still read from the
        // contents, as it is for a name without extension.
        QTest::newRow("upper-case extension")
            << "RUN.OUT" << OutHeader("5.5.3") << InputFormat::NotRecognised << 5;
        QTest::newRow("upper-case cwa")
            << "data.CWA" << QByteArray("x") << InputFormat::NotRecognised << 0;
        QTest::newRow("no extension")
            << "run" << OutHeader("5.5.3") << InputFormat::NotRecognised << 5;
    }

    void versionDetection() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, name, bytes);
        QTEST(DetectInputFormat(Native(path)), "format");
        QTEST(CheckToxswaOutVersion(Native(path)), "version");
    }

    void unreadableOutFiles() {
        QTemporaryDir dir;
        // A folder named like an .out file must give the empty result from every reader.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.out")));
        const std::string folder = Native(dir.filePath(QStringLiteral("folder.out")));
        QCOMPARE(DetectInputFormat(folder), InputFormat::NotRecognised);
        QCOMPARE(CheckToxswaOutVersion(folder), 0);
        QVERIFY(ReadSubstanceNames(folder, kColumnName553).empty());
        QCOMPARE(CountSegmentColumns(folder, kColumnName553), 0);
    }

    // The files the engine's conversions are tested with are recognised as their version.
    void engineFixtures() {
        QCOMPARE(DetectInputFormat(Native(EngineFixture("run553.out"))), InputFormat::Toxswa553Out);
        QCOMPARE(DetectInputFormat(Native(EngineFixture("run443.out"))), InputFormat::Toxswa443Out);
        QCOMPARE(DetectInputFormat(Native(EngineFixture("golden_d_pa.cwa"))),
                 InputFormat::ToxswaCwa);
        // Each version's fixture is read with its own column-name constant, and both have three
        // segment values.
        QCOMPARE(CountSegmentColumns(Native(EngineFixture("run553.out")), kColumnName553), 3);
        QCOMPARE(CountSegmentColumns(Native(EngineFixture("run443.out")), kColumnName443), 3);
        QCOMPARE(ReadSubstanceNames(Native(EngineFixture("run553.out")), kColumnName553),
                 std::vector<std::string>{"A"});
    }

    // 4.4.3 files list each substance's current and averaged concentration in turn; every
    // substance of the first output time is offered.
    void substanceNames443_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("engine fixture")
            << ReadBytes(EngineFixture("run443.out")) << QStringList{"A", "AB", "B"};
        QTest::newRow("golden fixture")
            << ReadBytes(EngineFixture("golden_443.out")) << QStringList{"CMPA"};
        // Only names from ConLiqWatLayCur lines at the first output time are kept, in order:
        // testonil and metab. The ConLiqWatLay and CntSedTgt lines in between are passed over, and
        // "later" at time 0.042 is never read.
        const QByteArray interleaved =
            "* FOCUS  TOXSWA version   : 4\r\n"
            "  Distances of water layer nodes for output in X-direction:  0.500E+01\r\n"
            "* Unit for ConLiqWatLayCur is (g.m-3)\r\n"
            "      0.000  01-Jan-1980        ConLiqWatLayCur_testonil  1.0E-03  2.0E-03\r\n"
            "      0.000  01-Jan-1980        ConLiqWatLay_testonil     1.0E-03  2.0E-03\r\n"
            "      0.000  01-Jan-1980        CntSedTgt_testonil        1.0      1.0\r\n"
            "      0.000  01-Jan-1980        ConLiqWatLayCur_metab     1.0E-03  2.0E-03\r\n"
            "      0.042  01-Jan-1980-01h00  ConLiqWatLayCur_later     1.0E-03  2.0E-03\r\n";
        QTest::newRow("interleaved, header line without star")
            << interleaved << QStringList{"testonil", "metab"};
        // The only ConLiqWatLayCur line belongs to the second output time, so no names are
        // returned.
        QTest::newRow("reading ends at the second output time")
            << QByteArray(
                   " 0.000 01-Jan-1980 CntSedTgt_A 1\n"
                   " 0.042 01-Jan-1980-01h00 ConLiqWatLayCur_A 1\n")
            << QStringList{};
        QTest::newRow("no variable lines")
            << QByteArray("* FOCUS  TOXSWA version   : 4\n 0.0 01-Jan-1980 CntSedTgt_A 1\n")
            << QStringList{};
        QTest::newRow("missing file") << QByteArray() << QStringList{};
    }

    void substanceNames443() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("run.out"), bytes);
        QStringList read;
        for (const std::string& name : ReadSubstanceNames443(Native(path)))
            read << QString::fromStdString(name);
        QCOMPARE(read, names);
    }

    void defaultCwaSegment_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("segment");
        // The letter just before the first underscore of the file name picks the segment: p gives
        // 1, d gives 10, s gives 20. Without an underscore, the first letter of the name decides.
        // Other letters, upper case, or an underscore with nothing before it give 0.
        QTest::newRow("pond") << "/data/00001p_pa.cwa" << 1;
        QTest::newRow("ditch") << "/data/00001d_pa.cwa" << 10;
        QTest::newRow("stream") << "/data/00001s_pa.cwa" << 20;
        QTest::newRow("other letter") << "/data/Xrun.cwa" << 0;
        QTest::newRow("no underscore, first letter") << "/data/drun.cwa" << 10;
        QTest::newRow("underscore first") << "/data/_s.cwa" << 0;
        QTest::newRow("upper case") << "/data/00001D_pa.cwa" << 0;
        QTest::newRow("folder name does not count") << "/d_d/00001x_pa.cwa" << 0;
        QTest::newRow("first underscore decides") << "/data/p_d_s.cwa" << 1;
        QTest::newRow("no file name") << "/data/" << 0;
    }

    void defaultCwaSegment() {
        QFETCH(QString, path);
        QTEST(DefaultCwaSegment(Native(path)), "segment");
    }

    void substanceNames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("names");
        // Each name is kept once, in the order first seen. D, at the second output time, is never
        // reached because the block has already ended at the CntSedTgt line.
        const QByteArray abaBlock =
            "* Unit for ConLiqWatLay is (g.m-3)\r\n"
            "\r\n"
            "   0.000  01-Jan-1980  ConLiqWatLay_A     1.0  2.0\r\n"
            "   0.000  01-Jan-1980  ConLiqWatLay_B     1.0  2.0\r\n"
            "   0.000  01-Jan-1980  ConLiqWatLay_A     1.0  2.0\r\n"
            "   0.000  01-Jan-1980  CntSedTgt_C        1.0  2.0\r\n"
            "   1.000  02-Jan-1980  ConLiqWatLay_D     1.0  2.0\r\n";
        QTest::newRow("A, B, A gives A, B; block ends before C")
            << abaBlock << "ConLiqWatLay" << QStringList{"A", "B"};
        QTest::newRow("name runs to the line end")
            << QByteArray("0.0 01-Jan-1980 ConLiqWatLay_METB   \n") << "ConLiqWatLay"
            << QStringList{"METB"};
        // ConLiqWatLay also matches the start of ConLiqWatLayCur, so that column takes all three
        // lines. ConLiqWatLayCur stops at the plain ConLiqWatLay line.
        const QByteArray version443 =
            "   0.000  01-Jan-1980  ConLiqWatLayCur_A   1.0\n"
            "   0.000  01-Jan-1980  ConLiqWatLayCur_B   1.0\n"
            "   0.000  01-Jan-1980  ConLiqWatLay_C      1.0\n";
        QTest::newRow("4.4.3 column stops at the averages")
            << version443 << "ConLiqWatLayCur" << QStringList{"A", "B"};
        QTest::newRow("5.5.3 column name is part of the 4.4.3 one")
            << version443 << "ConLiqWatLay" << QStringList{"A", "B", "C"};
        QTest::newRow("empty line ends the block")
            << QByteArray("x ConLiqWatLay_A 1\n\nx ConLiqWatLay_B 1\n") << "ConLiqWatLay"
            << QStringList{"A"};
        // The name appears only on a star line, and the expected result is that it yields no
        // names.
        QTest::newRow("no line with the name")
            << QByteArray("* ConLiqWatLay_A\nx CntSedTgt_A 1\n") << "ConLiqWatLay" << QStringList{};
        QTest::newRow("missing file") << QByteArray() << "ConLiqWatLay" << QStringList{};
    }

    void substanceNames() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, column);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("run.out"), bytes);
        QStringList read;
        for (const std::string& name : ReadSubstanceNames(Native(path), column.toStdString()))
            read << QString::fromStdString(name);
        QCOMPARE(read, names);
    }

    void segmentColumns_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("count");
        // The count is the number of values after the column name on the first matching data line
        // past the first eleven lines: ten here.
        const QByteArray ten =
            "   1.000  02-Jan-1980-00h00  ConLiqWatLay_A  1 2 3 4 5 6 7 8 9 10\n";
        QTest::newRow("ten values") << OutHeader("5.5.3") + ten << "ConLiqWatLay" << 10;
        // The first line lies within the eleven lines passed over. The star line after the header
        // is not counted either, so the ten-value line decides.
        QTest::newRow("line in the first eleven is skipped")
            << QByteArray("0.0 01-Jan-1980 ConLiqWatLay_A 1 2 3\n") + OutHeader("5.5.3") +
                   "* ConLiqWatLay_A 1 2\n\n" + ten
            << "ConLiqWatLay" << 10;
        // Of two matching lines, the earlier one with two values wins over the later one with ten.
        QTest::newRow("first matching line counts")
            << OutHeader("4") + "  0.0 01-Jan-1980 ConLiqWatLay_A 1 2\n" + ten << "ConLiqWatLay"
            << 2;
        QTest::newRow("4.4.3 column") << OutHeader("4") + "  0.0 01-Jan-1980 ConLiqWatLay_A 1 2\n" +
                                             "  0.0 01-Jan-1980 ConLiqWatLayCur_A 1 2 3 4 5\n"
                                      << "ConLiqWatLayCur" << 5;
        QTest::newRow("no line with the name") << OutHeader("5.5.3") + "x CntSedTgt_A 1 2\n"
                                               << "ConLiqWatLay" << 0;
        QTest::newRow("fewer than eleven lines")
            << QByteArray("x ConLiqWatLay_A 1 2\n") << "ConLiqWatLay" << 0;
        // A name with no values after it counts 0.
        QTest::newRow("name without values") << OutHeader("5.5.3") + "ConLiqWatLay_A\n"
                                             << "ConLiqWatLay" << 0;
        QTest::newRow("missing file") << QByteArray() << "ConLiqWatLay" << 0;
    }

    void segmentColumns() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, column);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("run.out"), bytes);
        QTEST(CountSegmentColumns(Native(path), column.toStdString()), "count");
    }
};

QTEST_GUILESS_MAIN(InputFileDetectionTest)
#include "input_file_detection_test.moc"
