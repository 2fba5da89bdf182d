// The report's first parts: where its numbers come from and the settings that made them.

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include "common/code_tables.h"
#include "frontend/core/input_file_detection.h"
#include "frontend/report/report_sections.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/table_text.h"
#include "kivo_version.h"

namespace kivo::report {
namespace {

// The placeholder shown in every cell that has no value.
const QString kNone = QStringLiteral("-");

QString Sha256Of(const QString& path) {
    QFile file(path);
    // An unreadable file puts a text in the checksum cell instead of failing the report.
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(cannot be read)");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData with a QIODevice reads the file in chunks until its end, so a large file is never
    // held in memory whole.
    hash.addData(&file);
    // Gives 64 lower-case hex characters.
    return QString::fromLatin1(hash.result().toHex());
}

QString FormatName(gui::InputFormat format) {
    switch (format) {
        // Both TOXSWA output versions share one name; the TOXSWA version column tells them apart.
        case gui::InputFormat::Toxswa553Out:
            return QStringLiteral("TOXSWA main output (.out)");
        case gui::InputFormat::Toxswa443Out:
            return QStringLiteral("TOXSWA main output (.out)");
        case gui::InputFormat::ToxswaCwa:
            return QStringLiteral("TOXSWA concentration file (.cwa)");
        case gui::InputFormat::Concentration:
            return QStringLiteral("Concentration series (.con)");
        case gui::InputFormat::NotRecognised:
            break;
    }
    return QStringLiteral("not recognised");
}

QString ToxswaVersionOf(gui::InputFormat format) {
    if (format == gui::InputFormat::Toxswa553Out) return QStringLiteral("5.5.3");
    if (format == gui::InputFormat::Toxswa443Out) return QStringLiteral("4.4.3");
    return kNone;
}

QString SubstanceOf(const gui::EditedSettings& settings, gui::InputFormat format) {
    // The substance selection applies only to .out inputs; an empty selection means all
    // substances.
    const bool out =
        format == gui::InputFormat::Toxswa553Out || format == gui::InputFormat::Toxswa443Out;
    if (!out) return kNone;
    return QString::fromStdString(settings.substanceSelection).isEmpty()
               ? QStringLiteral("(all)")
               : QString::fromStdString(settings.substanceSelection);
}

// The scenario and run ID the overview tables give the input file, else "-".
std::pair<QString, QString> OverviewSourceOf(const gui::OverviewTables& overview,
                                             std::size_t entry) {
    // Overview runs are indexed like the input entries; an entry beyond them shows "-" for both
    // values.
    if (entry >= overview.runs.size()) return {kNone, kNone};
    const gui::OverviewRun& run = overview.runs[entry];
    return {gui::TableText(run.scenario).trimmed(), gui::TableText(run.runId).trimmed()};
}

Table InputFilesTable(const ReportRequest& request, const gui::OverviewTables& overview) {
    const gui::EditedSettings& settings = request.settings;
    Table table;
    table.caption = "Input files";
    table.id = "inputs";
    table.titles = {"No.",      "Path",   "Size [bytes]", "SHA-256",  "Format", "TOXSWA version",
                    "Scenario", "Run ID", "Segment",      "Substance"};
    // Long TOXSWA files take most of the report's time here: they are read side by side.
    QStringList paths;
    for (const gui::EditedInputFile& input : settings.inputFiles)
        paths << QString::fromStdString(input.fileName);
    // blockingMapped hashes the files in parallel but returns the results in input order, so
    // checksums.at(i) belongs to entry i.
    const QStringList checksums = QtConcurrent::blockingMapped<QStringList>(paths, Sha256Of);
    for (std::size_t i = 0; i < settings.inputFiles.size(); ++i) {
        const gui::EditedInputFile& input = settings.inputFiles[i];
        const QFileInfo info(QString::fromStdString(input.fileName));
        const gui::InputFormat format = gui::DetectInputFormat(
            QFile::encodeName(QString::fromStdString(input.fileName)).toStdString());
        const auto [scenario, runId] = OverviewSourceOf(overview, i);
        // Segment numbers only mean something for TOXSWA sources.
        const QString segment =
            IsToxswaSource(settings.dataSource) ? QString::number(input.segment) : kNone;
        // The size shows "-" when the file no longer exists.
        table.rows.push_back({std::to_string(i + 1), Utf8(QString::fromStdString(input.fileName)),
                              info.exists() ? std::to_string(info.size()) : "-",
                              Utf8(checksums.at(static_cast<qsizetype>(i))),
                              Utf8(FormatName(format)), Utf8(ToxswaVersionOf(format)),
                              Utf8(scenario.isEmpty() ? kNone : scenario),
                              Utf8(runId.isEmpty() ? kNone : runId), Utf8(segment),
                              Utf8(SubstanceOf(settings, format))});
    }
    return table;
}

QString PeriodText(const gui::EditedSettings& settings, const QLocale& locale) {
    // The start and end are shown only for a user-defined period.
    if (settings.evaluationPeriod != user_defined) return QStringLiteral("complete series");
    return QStringLiteral("t from %1 to %2 days")
        .arg(locale.toString(settings.periodStart), locale.toString(settings.periodEnd));
}

}  // namespace

QString ConcentrationBracket(const gui::EditedSettings& settings) {
    // The TWAC heading is "TWAC" and the unit bracket.
    return gui::ParameterHeading(4, QString::fromStdString(settings.unitName), settings.unitFactor)
        .mid(4);
}

Section ProvenanceSection(const ReportRequest& request, const gui::OverviewTables& overview) {
    const gui::EditedSettings& settings = request.settings;
    Section section{"Provenance", 1, {}};
    KeyValues facts;
    // The date includes the time zone. An unsaved run shows "(not saved)" and "-" for the settings
    // file's hash.
    facts.entries = {
        {"KIVO version", KIVO_VERSION},
        {"Date",
         Utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t")))},
        {"Settings file", QString::fromStdString(settings.settingsFile).isEmpty()
                              ? "(not saved)"
                              : Utf8(QString::fromStdString(settings.settingsFile))},
        {"Settings file SHA-256",
         QString::fromStdString(settings.settingsFile).isEmpty()
             ? "-"
             : Utf8(Sha256Of(QString::fromStdString(settings.settingsFile)))},
        {"Output folder", Utf8(QString::fromStdString(settings.outputDirectory))},
    };
    section.blocks.emplace_back(std::move(facts));
    section.blocks.emplace_back(InputFilesTable(request, overview));
    return section;
}

Section SettingsSection(const ReportRequest& request) {
    const gui::EditedSettings& settings = request.settings;
    const QLocale& locale = request.locale;
    const QString bracket = ConcentrationBracket(settings);
    QStringList thresholds;
    for (double level : settings.thresholdLevels)
        thresholds << gui::ThresholdItemText(level, locale);
    KeyValues values;
    values.entries = {
        {"Data source", std::string(DataSourceKeyText(settings.dataSource))},
        {"Evaluation period", Utf8(PeriodText(settings, locale))},
        {Utf8(QStringLiteral("LOQ") + bracket), Utf8(gui::ThresholdItemText(settings.loq, locale))},
        {"Unit and factor",
         Utf8(QString::fromStdString(settings.unitName) + QStringLiteral(", factor ") +
              locale.toString(static_cast<double>(settings.unitFactor), 'g', 6))},
        {Utf8(QStringLiteral("Thresholds") + bracket), Utf8(thresholds.join(QStringLiteral("; ")))},
        {"User-defined window [days]", Utf8(locale.toString(settings.userWindowSize))},
        {"User-defined percentile", Utf8(locale.toString(settings.userPercentile))},
        {Utf8(QStringLiteral("RAC") + bracket),
         request.rac ? Utf8(gui::ThresholdItemText(*request.rac, locale)) : "none given"},
    };
    // For .out sources the substance is inserted second, right after the data source.
    if (IsToxswaOutSource(settings.dataSource)) {
        values.entries.insert(
            values.entries.begin() + 1,
            {"Substance", QString::fromStdString(settings.substanceSelection).isEmpty()
                              ? "(all)"
                              : Utf8(QString::fromStdString(settings.substanceSelection))});
    }
    // samePage lets the settings follow the provenance on the same PDF page.
    Section section{"Settings", 1, {}, true};
    section.blocks.emplace_back(std::move(values));
    return section;
}

}  // namespace kivo::report
