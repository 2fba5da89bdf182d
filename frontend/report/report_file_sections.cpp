// The part of the report for one input file: its concentration graph, its result tables, the
// distributions of its events and the cross-check with TOXSWA's own summary.

#include <QFile>
#include <algorithm>
#include <cmath>

#include "common/code_tables.h"
#include "common/number_formats.h"
#include "common/result_reader.h"
#include "common/result_tables.h"
#include "frontend/core/histogram_classes.h"
#include "frontend/report/report_sections.h"
#include "frontend/report/toxswa_summary.h"
#include "frontend/viewer/event_values.h"
#include "frontend/viewer/graph_page.h"
#include "frontend/viewer/graph_series.h"
#include "frontend/viewer/result_dialog.h"
#include "frontend/viewer/result_files.h"
#include "frontend/viewer/result_table.h"
#include "frontend/viewer/table_text.h"

namespace kivo::report {
namespace {

/// Pixel columns of the graph: the series is drawn as the lowest and highest value of each.
constexpr int kGraphColumns = 900;

// The base goes through the file-system encoding to reach the 8-bit name helper, and TablePath
// decodes the result back.
std::string FileName(const QString& resultBase, ResultTable table) {
    return SeriesTableName(QFile::encodeName(resultBase).toStdString(), table);
}

QString TablePath(const QString& resultBase, ResultTable table) {
    return QFile::decodeName(QByteArray::fromStdString(FileName(resultBase, table)));
}

// A result table of the entry cell for cell as the file holds it; a note when it is missing.
void AddResultTable(Section& section, const QString& base, ResultTable kind,
                    const std::string& caption, const std::string& id, const QLocale& locale) {
    // The path is computed before reading so that the missing-file note can name it.
    const QString path = TablePath(base, kind);
    const gui::TextTable table = gui::ReadTextTable(path);
    // When the file is not found, the table is replaced by a note paragraph, so the report still
    // lists the caption and where the file was expected.
    if (table.found) {
        section.blocks.emplace_back(TableOf(table, caption, id, locale));
    } else {
        section.blocks.emplace_back(
            Paragraph{Utf8(QString::fromStdString(caption) + QStringLiteral(": \"") + path +
                           QStringLiteral("\" is missing.")),
                      true});
    }
}

Chart GraphChart(const gui::GraphSeries& series, const ReportRequest& request,
                 const QString& bracket) {
    Chart chart;
    chart.title = Utf8(QStringLiteral("Concentration") + bracket +
                       QStringLiteral(", events shaded per threshold"));
    chart.xTitle = std::string(kEventsTitles[EventsColumn::T].stem);
    chart.yTitle = Utf8(QStringLiteral("Concentration") + bracket);
    chart.xLow = series.xLow;
    // An empty or single-sample series has xHigh not above xLow; adding one keeps the axis range
    // non-empty, e.g. a lone sample at t = 5 gives 5..6.
    chart.xHigh = series.xHigh > series.xLow ? series.xHigh : series.xLow + 1.0;
    chart.yLow = 0.0;
    double high = series.yHigh;
    const auto& thresholds = request.settings.thresholdLevels;
    // Levels and bands share index k, so each band's level points at the threshold drawn at that
    // same index; a threshold beyond series.spans gets a level line but no bands.
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
        chart.levels.push_back(
            {thresholds[k], Utf8(gui::ThresholdItemText(thresholds[k], request.locale)), false});
        if (k < series.spans.size()) {
            for (const ExposureSpan& span : series.spans[k])
                chart.bands.push_back({span.start, span.end, static_cast<int>(k)});
        }
    }
    // The RAC is appended after all thresholds, so band indexes never refer to it.
    if (request.rac) chart.levels.push_back({*request.rac, "RAC", true});
    // Only levels up to 1.5 times the series maximum stretch the y axis. With yHigh 2, a level at
    // 2.8 lifts the top to 2.8 × 1.05 = 2.94, while a level at 10 stays above the drawn range.
    for (const ChartLevel& level : chart.levels) {
        if (level.y <= series.yHigh * 1.5) high = std::max(high, level.y);
    }
    // Adds 5 % head room; a series whose highest value is zero or below, with no level raising it,
    // falls back to 0..1.
    chart.yHigh = high > 0.0 ? high * 1.05 : 1.0;
    ChartLine line{"Concentration", {}, false};
    // The series is reduced to kGraphColumns columns, so the chart's point count stays bounded
    // however long the series is.
    const auto points =
        gui::ReducedPoints(series.samples, series.xLow, series.xHigh, kGraphColumns);
    line.points.reserve(static_cast<std::size_t>(points.size()));
    for (const auto& point : points) line.points.push_back({point.key, point.value});
    chart.lines.push_back(std::move(line));
    return chart;
}

Chart HistogramChart(const std::vector<double>& values, const std::string& title,
                     const std::string& xTitle) {
    Chart chart;
    chart.title = title;
    chart.xTitle = xTitle;
    chart.yTitle = "Number of events";
    chart.halfWidth = true;
    // minmax_element on an empty vector would give end iterators; this function is only reached
    // with values, because AddHistograms skips thresholds without events.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const gui::HistogramClasses classes = gui::CountIntoClasses(values, *low, *high);
    // Starting at 1 keeps yHigh positive even when every class count is zero.
    double most = 1.0;
    for (const gui::THistogramBar& bar : classes.bars) {
        chart.bars.push_back({bar.lower, bar.upper, static_cast<double>(bar.count)});
        most = std::max(most, static_cast<double>(bar.count));
    }
    chart.xLow = classes.low;
    // When all values are equal, high equals low; one class width keeps the axis non-empty.
    chart.xHigh = classes.high > classes.low ? classes.high : classes.low + classes.width;
    chart.yLow = 0.0;
    // Adds 10 % head room above the tallest bar, e.g. 20 events give a top of 22.
    chart.yHigh = most * 1.1;
    return chart;
}

// Per threshold the histograms of event durations and of event maxima.
void AddHistograms(Section& section, const std::vector<EventRecord>& events,
                   const ReportRequest& request, const QString& bracket) {
    for (double threshold : request.settings.thresholdLevels) {
        // Events are matched by the ThresholdKey text against the key read from the events file,
        // not by comparing doubles, so the two formats must agree or a threshold shows no events.
        const std::string key = gui::ThresholdKey(threshold);
        std::vector<double> durations, maxima;
        for (const EventRecord& event : events) {
            if (event.threshold.key != key) continue;
            durations.push_back(event.duration);
            maxima.push_back(event.maxConcentration);
        }
        const QString level = gui::ThresholdItemText(threshold, request.locale) + bracket;
        // A threshold without events gets an ordinary paragraph instead of two empty charts.
        if (durations.empty()) {
            section.blocks.emplace_back(Paragraph{
                Utf8(QStringLiteral("No events above ") + level + QStringLiteral(".")), false});
            continue;
        }
        section.blocks.emplace_back(
            HistogramChart(durations, Utf8(QStringLiteral("Event durations above ") + level),
                           std::string(kEventsTitles[EventsColumn::Duration].stem)));
        section.blocks.emplace_back(HistogramChart(
            maxima, Utf8(QStringLiteral("Event maxima above ") + level),
            Utf8(gui::TableText(kSummaryTitles[SummaryColumn::MaxConcentration].stem) + bracket)));
    }
}

QString NumberText(double value, const QLocale& locale) {
    // Uses Scientific3 with the locale's separator, like the result table cells, so cross-check
    // numbers read the same way as the tables.
    return gui::LocalizedCellText(gui::TableText(Scientific3(value)), locale);
}

// The comparison of KIVO's maximum and max TWAC with the .sum file beside a TOXSWA input;
// a note when the file cannot be used; nothing when there is none.
void AddSummaryCheck(Section& section, const ReportRequest& request, int entry,
                     double seriesMaximum, const std::vector<WindowRecord>& windows,
                     const QString& bracket) {
    const gui::EditedSettings& settings = request.settings;
    const gui::EditedInputFile& input = settings.inputFiles[static_cast<std::size_t>(entry)];
    // Only TOXSWA sources have a .sum file; for other sources, or when no .sum exists, nothing is
    // added.
    if (!IsToxswaSource(settings.dataSource)) return;
    const std::string path =
        SummaryFileBeside(QFile::encodeName(QString::fromStdString(input.fileName)).toStdString());
    // SummaryFileBeside returns an empty name for input names shorter than three characters.
    if (path.empty() || !QFile::exists(QFile::decodeName(path.c_str()))) return;
    const QString name = QFile::decodeName(path.c_str());
    const ToxswaSummary summary = ReadToxswaSummary(path);
    QString problem = QString::fromStdString(summary.problem);
    // The first problem found is reported: a parse problem first, then a missing segment, then a
    // segment other than the entry's.
    if (problem.isEmpty() && !summary.segment)
        problem = QStringLiteral("it names no target segment");
    else if (problem.isEmpty() && *summary.segment != input.segment)
        problem =
            QStringLiteral("it is for segment %1, not %2").arg(*summary.segment).arg(input.segment);
    if (!problem.isEmpty()) {
        section.blocks.emplace_back(
            Paragraph{Utf8(QStringLiteral("TOXSWA summary ") + name +
                           QStringLiteral(" not compared: ") + problem + QStringLiteral(".")),
                      true});
        return;
    }
    // The TOXSWA values are multiplied by the run's unit factor so that they are compared in the
    // same unit as the KIVO column.
    const double factor = static_cast<double>(settings.unitFactor);
    Table table;
    table.id = "sumcheck-" + std::to_string(entry + 1);
    table.caption = Utf8(QStringLiteral("Cross-check with ") + name +
                         QStringLiteral(" (differences above 1 % are marked)"));
    table.titles = {"Quantity", Utf8(QStringLiteral("TOXSWA") + bracket),
                    Utf8(QStringLiteral("KIVO") + bracket), "Difference [%]"};
    // If KIVO has no value, or TOXSWA's value is zero, the KIVO and difference cells keep
    // kNoValueCell and nothing is marked. Example: KIVO 1.02 against TOXSWA 1.00 gives 2.00,
    // marked. Only the difference column is ever marked.
    const auto addRow = [&](const QString& what, double toxswa, std::optional<double> kivo) {
        std::string kivoCell(kNoValueCell), differenceCell(kNoValueCell);
        bool marked = false;
        if (kivo) {
            kivoCell = Utf8(NumberText(*kivo, request.locale));
            if (const auto difference = RelativeDifference(*kivo, toxswa)) {
                differenceCell = Utf8(request.locale.toString(*difference * 100.0, 'f', 2));
                marked = IsMarkedDifference(*difference);
            }
        }
        table.rows.push_back(
            {Utf8(what), Utf8(NumberText(toxswa, request.locale)), kivoCell, differenceCell});
        table.marked.push_back({false, false, false, marked});
    };
    // The global maximum is compared with the highest value of the concentration series as read.
    if (summary.globalMaximum)
        addRow(QStringLiteral("Global maximum"), *summary.globalMaximum * factor, seriesMaximum);
    // The last window record with the same days and a Max statistic wins; if none matches, the row
    // shows no KIVO value.
    for (const SummaryTwaec& twaec : summary.twaecs) {
        std::optional<double> kivo;
        for (const WindowRecord& window : windows) {
            if (window.days == twaec.days && window.statistic.kind == StatisticLabel::Kind::Max)
                kivo = window.twac;
        }
        addRow(QStringLiteral("Max. TWAC %1 d (TWAECsw)").arg(twaec.days), twaec.value * factor,
               kivo);
    }
    section.blocks.emplace_back(std::move(table));
}

}  // namespace

std::vector<Section> FileSections(const ReportRequest& request, int entry) {
    const gui::EditedSettings& settings = request.settings;
    const gui::EditedInputFile& input = settings.inputFiles[static_cast<std::size_t>(entry)];
    const QString base = gui::ResultFileBase(settings, entry);
    const QString bracket = ConcentrationBracket(settings);
    // The level-1 heading is numbered from one, e.g. "File 1: " followed by the entry's caption,
    // and the section starts with the input path.
    Section file{Utf8(QStringLiteral("File %1: ").arg(entry + 1) +
                      gui::ResultPageCaptions(settings).value(entry)),
                 1,
                 {Paragraph{Utf8(QString::fromStdString(input.fileName)), false}}};
    const gui::GraphSeries series = gui::ReadGraphSeries(
        gui::SeriesFileOfEntry(settings, entry, base), settings.thresholdLevels);
    // Without samples the axis ranges cannot be derived, so a note replaces the graph.
    if (series.samples.size() == 0) {
        file.blocks.emplace_back(Paragraph{"The concentration series cannot be read.", true});
    } else {
        file.blocks.emplace_back(GraphChart(series, request, bracket));
    }
    AddResultTable(file, base, ResultTable::EventSummary, "Event summary",
                   "summary-" + std::to_string(entry + 1), request.locale);
    AddResultTable(file, base, ResultTable::MovingWindowSummary, "Moving window summary",
                   "windows-" + std::to_string(entry + 1), request.locale);
    // The window table is read again as records for the cross-check, while AddResultTable above
    // shows it as plain text.
    const auto windows = ReadWindowTable(FileName(base, ResultTable::MovingWindowSummary));
    AddSummaryCheck(file, request, entry, series.yHigh, windows.table.rows, bracket);

    // The histograms go into a level-2 section, which is not numbered and is left out of the
    // contents list.
    Section distributions{"Distributions of events", 2, {}};
    const auto events = ReadEventsTable(FileName(base, ResultTable::Events));
    AddHistograms(distributions, events.table.rows, request, bracket);
    return {std::move(file), std::move(distributions)};
}

}  // namespace kivo::report
