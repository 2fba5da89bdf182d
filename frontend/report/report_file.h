#pragma once

#include <QLocale>
#include <QString>

#include "frontend/report/report_document.h"

namespace kivo::report {

/// The kinds of report file, chosen by the name's suffix.
enum class ReportFormat { Pdf, Html, Unknown };

/// The format a file name asks for: ".pdf" a PDF, ".html" or ".htm" HTML (any letter case).
ReportFormat ReportFormatOf(const QString& path);

/// Writes `document` to `path` in the format of its suffix, under a temporary name beside it
/// that is renamed only once the file is complete, so a failure leaves no partial file.
/// Returns the problem in one line naming the file; empty when the file was written.
QString WriteReportFile(const Document& document, const QString& path, const QLocale& locale);

}  // namespace kivo::report
