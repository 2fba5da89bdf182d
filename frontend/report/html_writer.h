#pragma once

#include <QByteArray>
#include <QLocale>

#include "frontend/report/report_document.h"

namespace kivo::report {

/// The document as one self-contained HTML file (UTF-8): a contents list, the tables (sorted
/// by a click on a column title, by a small inline script) and the charts as inline SVG. It
/// loads nothing from elsewhere. Numbers of the charts' axes use `locale`.
QByteArray HtmlOf(const Document& document, const QLocale& locale);

/// A chart as an SVG element of `width` × `height` units, for inline use.
QByteArray SvgOf(const Chart& chart, int width, int height, const QLocale& locale);

}  // namespace kivo::report
