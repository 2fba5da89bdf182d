/*
 * Runs a report without opening the window. It reads a settings file into an edited settings
 * record as the front end does, runs the engine on it when asked, checks that every result table
 * exists and is not older than its input, and then builds and writes the report. Each step gives a
 * problem in one line, empty on success, and RunReportJob stops at the first non-empty one, so the
 * order is: report name, settings, engine, results, writing. The settings text is read twice, once
 * in the front-end dialect for the record and once in the engine dialect for the unit. Only
 * critical messages and the job's one message reach standard error.
 */
#include "frontend/report_job.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

#include "common/result_tables.h"
#include "common/settings_format.h"
#include "frontend/engine_start.h"
#include "frontend/report/report_builder.h"
#include "frontend/report/report_file.h"
#include "frontend/settings_files.h"
#include "frontend/viewer/overview_tables.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_files.h"

namespace kivo::report {
namespace {

// Folds the settings reader's message lines into one line for the command line. Each non-empty
// line is trimmed and loses a leading "- ", and the lines are joined with "; ". For example, "-
// Bad LOQ\n- No input\n" gives "Bad LOQ; No input". Latin-1 decoding maps every byte to a
// character, so no byte makes the text fail.
QString OneLine(const std::string& messages) {
    QString text = QString::fromLatin1(messages.data(), static_cast<qsizetype>(messages.size()));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.startsWith(QStringLiteral("- "))) line = line.mid(2);
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(QStringLiteral("; "));
}

// Every result file the report reads, with the input file it depends on (empty for the
// overview tables, which depend on all).
std::vector<std::pair<QString, QString>> ResultFiles(const gui::EditedSettings& settings) {
    std::vector<std::pair<QString, QString>> files;
    // For each entry, the base name is turned into file-system bytes for SeriesTableName, which
    // works on std::string. Each table name is then decoded back and paired with that entry's own
    // input file.
    for (int entry = 0; entry < static_cast<int>(settings.inputFiles.size()); ++entry) {
        const std::string base =
            QFile::encodeName(gui::ResultFileBase(settings, entry)).toStdString();
        for (ResultTable table : kResultTables) {
            files.emplace_back(QFile::decodeName(SeriesTableName(base, table).c_str()),
                               QString::fromStdString(
                                   settings.inputFiles[static_cast<std::size_t>(entry)].fileName));
        }
    }
    // The overview tables are paired with an empty input. CheckResults reads that as "compare with
    // the newest input file".
    for (ResultTable table : kResultTables)
        files.emplace_back(
            gui::OverviewTablePath(QString::fromStdString(settings.outputDirectory), table),
            QString());
    return files;
}

// Finds the engine beside the application, on PATH or in the current folder, and runs it on the
// settings file. It blocks until the engine ends, with no time limit, and returns the problem in
// one line or an empty string.
QString RunEngine(const QString& settingsFile) {
    const QString program =
        gui::FindEngineProgram(QCoreApplication::applicationDirPath(), qEnvironmentVariable("PATH"),
                               {QDir::currentPath()});
    if (program.isEmpty())
        return QStringLiteral("The engine KIVO was not found beside KIVO_GUI or on the PATH");
    QProcess process;
    gui::StartEngine(process, program, settingsFile, QDir::currentPath(), QString());
    // A false result here means the process could not be launched at all, for example because the
    // program cannot be executed.
    if (!process.waitForStarted(-1))
        return QStringLiteral("The engine \"%1\" cannot be started").arg(program);
    process.waitForFinished(-1);
    // The engine's report goes to standard error, so that standard output stays empty.
    std::fputs(process.readAll().constData(), stderr);
    // A crash counts as a failure even when its exit code reads 0. The exit code in the message is
    // the one the process reports.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("The analysis of settings file \"%1\" failed (engine exit code %2)")
            .arg(settingsFile)
            .arg(process.exitCode());
    }
    return {};
}

}  // namespace

// The reader starts from the file form of the record's current values, so anything the file does
// not set keeps those values.
QString ReadSettingsForReport(const QString& settingsFile, gui::EditedSettings& settings) {
    QFile file(settingsFile);
    // A folder or a missing path is reported as "not found" before any open is tried.
    if (!QFileInfo(settingsFile).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("Settings file \"%1\" not found").arg(settingsFile);
    const QByteArray bytes = file.readAll();
    SettingsFileValues values = SettingsStartValues(
        SettingsDialect::FrontEnd, gui::ToSettingsFileValues(settings, settings.unitId));
    const std::string messages = ReadSettingsText(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        SettingsDialect::FrontEnd, values, gui::FrontEndFileSystem());
    // The values are taken over even when the reader reported errors. The caller still stops on
    // the non-empty problem this returns.
    gui::TakeSettingsFileValues(values, settings);
    // The unit as the engine takes it from the file (the front end takes mg/L and µg/L from
    // its unit buttons instead of the UNIT_NAME and UNIT_FACTOR lines).
    SettingsFileValues engineValues = SettingsStartValues(SettingsDialect::Engine);
    ReadSettingsText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     SettingsDialect::Engine, engineValues, gui::FrontEndFileSystem());
    // The unit name goes through Latin-1 into the record's UTF-8 text, as TakeSettingsFileValues
    // does for the other text values.
    settings.unitName = QString::fromLatin1(engineValues.analysis.unitName.c_str()).toStdString();
    settings.unitFactor = engineValues.analysis.unitFactor;
    // An absolute path lets the report name the file whatever the working folder is.
    settings.settingsFile = QFileInfo(settingsFile).absoluteFilePath().toStdString();
    // The record now matches the file on disk, so nothing counts as unsaved.
    settings.settingsSaved = true;
    if (messages.empty()) return {};
    return QStringLiteral("Settings file \"%1\" has errors: %2")
        .arg(settingsFile, OneLine(messages));
}

// First finds the newest input file and its time; that time is used as the reference for the
// overview tables.
QString CheckResults(const gui::EditedSettings& settings) {
    QDateTime newestInput;
    QString newestName;
    for (const gui::EditedInputFile& input : settings.inputFiles) {
        const QDateTime modified = QFileInfo(QString::fromStdString(input.fileName)).lastModified();
        if (!newestInput.isValid() || modified > newestInput) {
            newestInput = modified;
            newestName = QString::fromStdString(input.fileName);
        }
    }
    // The first missing or stale file ends the check. Each entry's tables come first, then the
    // overview tables.
    for (const auto& [result, input] : ResultFiles(settings)) {
        const QFileInfo info(result);
        if (!info.isFile()) {
            return QStringLiteral("No results: \"%1\" is missing (run the analysis, or add --run)")
                .arg(result);
        }
        const QString source = input.isEmpty() ? newestName : input;
        const QDateTime sourceTime =
            input.isEmpty() ? newestInput : QFileInfo(input).lastModified();
        // An invalid source time, such as that of an input file not found, skips the age test, so
        // then only existence is checked. Example: input changed at 10:05 and table written at
        // 10:00 gives the "older" message.
        if (sourceTime.isValid() && info.lastModified() < sourceTime) {
            return QStringLiteral(
                       "The results are older than input file \"%1\": \"%2\" (run the analysis "
                       "again, or add --run)")
                .arg(source, result);
        }
    }
    return {};
}

// Replaces the message handler for the whole process: debug, info and warning notes are dropped,
// and only critical and fatal ones are written, one per line.
void KeepToolkitNotesOffStandardError() {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    });
}

// Copies the command-line fields into a job. A non-empty message is prefixed with "KIVO_GUI: " and
// ends in a newline.
int RunReportFromCommandLine(const gui::GuiCommandLine& commandLine) {
    const ReportJobResult result =
        RunReportJob({commandLine.settingsFile, commandLine.reportFile, commandLine.rac,
                      commandLine.runFirst, commandLine.localeName});
    if (!result.message.isEmpty()) {
        std::fputs((QStringLiteral("KIVO_GUI: ") + result.message + QLatin1Char('\n'))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    }
    return result.exitCode;
}

ReportJobResult RunReportJob(const ReportJob& job) {
    // The report name is checked first, so a wrong extension fails before settings are read or the
    // engine runs.
    if (ReportFormatOf(job.outputFile) == ReportFormat::Unknown) {
        return {1, QStringLiteral("Report \"%1\" not written: the name must end in .pdf or .html")
                       .arg(job.outputFile)};
    }
    gui::EditedSettings settings;
    QString problem = ReadSettingsForReport(job.settingsFile, settings);
    // The engine runs only after the settings read cleanly. The age check below then sees the
    // tables this run just wrote.
    if (problem.isEmpty() && job.runEngine) problem = RunEngine(job.settingsFile);
    if (problem.isEmpty()) problem = CheckResults(settings);
    if (!problem.isEmpty()) return {1, problem};
    ReportRequest request;
    request.settings = settings;
    request.rac = job.rac;
    // An empty locale name gives the C locale, which writes numbers with a point.
    request.locale = job.localeName.isEmpty() ? QLocale::c() : QLocale(job.localeName);
    problem = WriteReportFile(BuildReport(request), job.outputFile, request.locale);
    // The exit code follows the writer's problem: 0 only when WriteReportFile returned nothing.
    return {problem.isEmpty() ? 0 : 1, problem};
}

}  // namespace kivo::report
