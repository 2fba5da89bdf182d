#pragma once

#include <QIODevice>
#include <QLocale>

#include "frontend/report/report_document.h"

namespace kivo::report {

/// Writes `document` as a PDF to `device`: A4 pages, a title page with the contents list,
/// every level-1 section from a new page, vector charts and "Page n of m" on every page.
/// Numbers of the charts' axes use `locale`. False when the device takes no PDF.
bool WritePdf(const Document& document, QIODevice& device, const QLocale& locale);

}  // namespace kivo::report
