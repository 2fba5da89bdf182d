#pragma once

// The parts of the report, each built by a function of its own from the run's data.

#include <QString>
#include <QStringList>
#include <string>

#include "frontend/report/report_builder.h"
#include "frontend/report/report_document.h"
#include "frontend/viewer/overview_tables.h"

namespace kivo::report {

/// A string of the model (UTF-8) from a string of the front end.
inline std::string Utf8(const QString& text) {
    return text.toStdString();
}

/// The unit bracket of concentrations for the run's unit (" [µg/L]").
QString ConcentrationBracket(const gui::EditedSettings& settings);

/// The provenance: version, date, settings file and every input file with its fingerprint.
Section ProvenanceSection(const ReportRequest& request, const gui::OverviewTables& overview);

/// The analysis settings with their units.
Section SettingsSection(const ReportRequest& request);

/// The all-files part: the window profile, the matrix of max TWAC and the events per file.
Section AllFilesSection(const ReportRequest& request, const gui::OverviewTables& overview);

/// The first page's findings: with a RAC, per file the longest window whose max TWAC lies
/// above it; without one, the file with the highest 1-day max TWAC.
std::vector<std::string> Highlights(const ReportRequest& request,
                                    const gui::OverviewTables& overview);

/// The part of input entry `entry`: graph, event summary, moving windows, histograms and the
/// cross-check with TOXSWA's summary file.
std::vector<Section> FileSections(const ReportRequest& request, int entry);

/// A table of the model from a text table of the result files, numbers in `locale`.
Table TableOf(const gui::TextTable& text, const std::string& caption, const std::string& id,
              const QLocale& locale);

}  // namespace kivo::report
