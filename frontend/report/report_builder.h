#pragma once

#include <QLocale>
#include <functional>
#include <optional>

#include "frontend/core/edited_settings.h"
#include "frontend/report/report_document.h"

namespace kivo::report {

/// What a report is made of: the run's settings (with the settings file's path), the RAC
/// when one is given and the locale of the numbers outside the result tables' cells.
struct ReportRequest {
    gui::EditedSettings settings;
    std::optional<double> rac;
    QLocale locale = QLocale::c();
};

/// Told how many of the report's steps are done; may be called from a worker thread.
using ReportProgress = std::function<void(int done, int total)>;

/// Builds the report of a run from its settings, its input files and the result tables of its
/// output folder: provenance, settings, the all-files part and one part per input file.
/// Safe to call from a worker thread.
Document BuildReport(const ReportRequest& request, const ReportProgress& progress = {});

}  // namespace kivo::report
