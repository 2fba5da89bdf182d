#pragma once

#include <QFuture>
#include <QLocale>
#include <QString>
#include <optional>

#include "frontend/core/edited_settings.h"

class QProgressBar;
class QWidget;

namespace kivo::report {

/// Builds and writes the report of `settings` to `path` on a worker thread, numbers in
/// `locale`; `bar` (when given) follows the progress. The future gives the problem in one
/// line, empty when the file was written.
QFuture<QString> StartReportExport(const gui::EditedSettings& settings, const QString& path,
                                   std::optional<double> rac, const QLocale& locale,
                                   QProgressBar* bar);

/// File › Export report… of the result viewer: asks for a PDF or HTML file name, then writes
/// the report in the background with a progress bar in a small window of its own, the
/// viewer staying usable; a failure is shown in an error box.
void ExportReportFromViewer(QWidget& viewer, const gui::EditedSettings& settings,
                            std::optional<double> rac);

}  // namespace kivo::report
