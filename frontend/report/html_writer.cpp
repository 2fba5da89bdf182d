/*
 * Turns a report Document into one self-contained HTML page and renders single charts as SVG.
 * HtmlOf writes the head with inline style, the title, subtitle, optional highlights and a
 * contents list. It then walks the sections, passing each block by type to an HtmlBuilder overload
 * that appends to the same buffer. Charts become inline SVG through SvgOf, which paints with
 * PaintChart. A closing script makes the data tables sortable. All document text passes through
 * Escaped.
 */
#include "frontend/report/html_writer.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "frontend/report/chart_painter.h"

namespace kivo::report {
namespace {

// Canvas sizes of full and half-width charts. SvgOf insets the chart area by 4 units on each side.
constexpr int kChartWidth = 760;
constexpr int kChartHeight = 300;
constexpr int kHalfChartWidth = 380;
constexpr int kHalfChartHeight = 230;

// td.mark styles the cells that Table::IsMarked flags. th.asc and th.desc show the arrow of the
// order the script applied.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 13px; margin: 2em auto;
       max-width: 1100px; color: #111; }
h1 { font-size: 24px; } h2 { font-size: 19px; border-bottom: 1px solid #aab; margin-top: 2em; }
h3 { font-size: 15px; }
table { border-collapse: collapse; margin: 0.6em 0 1.4em; font-size: 12px; }
caption { text-align: left; font-weight: bold; padding: 0.3em 0; }
th, td { border: 1px solid #bbb; padding: 2px 5px; text-align: left; vertical-align: top; }
th { background: #e8eef4; cursor: pointer; }
th.asc::after { content: " \25B2"; } th.desc::after { content: " \25BC"; }
td.mark { background: #f8c8c8; color: #900; font-weight: bold; }
table.kv th { cursor: default; text-align: left; }
td { word-break: break-all; }
p.note { color: #a00; font-weight: bold; }
figure { margin: 0.5em 0; display: inline-block; }
figure svg { max-width: 100%; height: auto; }
)";

// Sorts a table by the column whose title is clicked: numbers by value (a decimal comma is
// read as a point), other text alphabetically; a second click reverses the order.
const char* const kSortScript = R"(
(function () {
  function value(cell) {
    var text = cell.textContent.trim();
    var number = Number(text.replace(',', '.').split(' ')[0]);
    return text !== '' && !isNaN(number) ? number : text.toLowerCase();
  }
  document.querySelectorAll('table.sortable').forEach(function (table) {
    table.querySelectorAll('thead th').forEach(function (th, column) {
      th.addEventListener('click', function () {
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        var up = !th.classList.contains('asc');
        table.querySelectorAll('thead th').forEach(function (o) { o.classList.remove('asc', 'desc'); });
        th.classList.add(up ? 'asc' : 'desc');
        rows.sort(function (a, b) {
          var x = value(a.cells[column]), y = value(b.cells[column]);
          if (typeof x !== typeof y) { x = String(x); y = String(y); }
          return (x < y ? -1 : x > y ? 1 : 0) * (up ? 1 : -1);
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  });
})();
)";

// Escapes HTML special characters, then encodes as UTF-8 to match the page's charset.
QByteArray Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toUtf8();
}

// Appends HTML one block at a time. HtmlOf writes the page scaffolding into the same buffer
// through Out, so the call order is the order on the page.
class HtmlBuilder {
  public:
    explicit HtmlBuilder(const QLocale& locale) : locale_(locale) {}

    void Add(const Paragraph& paragraph) {
        out_ += paragraph.note ? "<p class=\"note\">" : "<p>";
        out_ += Escaped(paragraph.text) + "</p>\n";
    }

    void Add(const KeyValues& values) {
        out_ += "<table class=\"kv\"><tbody>\n";
        for (const auto& [key, value] : values.entries)
            out_ += "<tr><th>" + Escaped(key) + "</th><td>" + Escaped(value) + "</td></tr>\n";
        out_ += "</tbody></table>\n";
    }

    void Add(const Table& table) {
        out_ += "<table class=\"sortable\"";
        if (!table.id.empty()) out_ += " id=\"" + Escaped(table.id) + "\"";
        out_ += "><caption>" + Escaped(table.caption) + "</caption>\n<thead><tr>";
        for (const std::string& title : table.titles) out_ += "<th>" + Escaped(title) + "</th>";
        out_ += "</tr></thead>\n<tbody>\n";
        // Each row writes as many cells as it holds, whatever the number of titles.
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            out_ += "<tr>";
            for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
                out_ += table.IsMarked(r, c) ? "<td class=\"mark\">" : "<td>";
                out_ += Escaped(table.rows[r][c]) + "</td>";
            }
            out_ += "</tr>\n";
        }
        out_ += "</tbody></table>\n";
    }

    void Add(const Chart& chart) {
        const int width = chart.halfWidth ? kHalfChartWidth : kChartWidth;
        const int height = chart.halfWidth ? kHalfChartHeight : kChartHeight;
        out_ += "<figure>" + SvgOf(chart, width, height, locale_) + "</figure>\n";
    }

    QByteArray& Out() { return out_; }

  private:
    // Held by reference, so the builder must not outlive the locale it was given.
    const QLocale& locale_;
    QByteArray out_;
};

}  // namespace

QByteArray SvgOf(const Chart& chart, int width, int height, const QLocale& locale) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(QString::fromStdString(chart.title));
    {
        QPainter painter(&generator);
        painter.fillRect(QRect(0, 0, width, height), Qt::white);
        PaintChart(painter, QRectF(4, 4, width - 8, height - 8), chart, locale);
    }
    const QByteArray& svg = buffer.data();
    // Inline SVG needs no XML declaration.
    const qsizetype start = svg.indexOf("<svg");
    return start < 0 ? QByteArray() : svg.mid(start);
}

QByteArray HtmlOf(const Document& document, const QLocale& locale) {
    HtmlBuilder html(locale);
    QByteArray& out = html.Out();
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           Escaped(document.title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
    out += "<h1>" + Escaped(document.title) + "</h1>\n<p>" + Escaped(document.subtitle) + "</p>\n";
    if (!document.highlights.empty()) {
        out += "<h2>At a glance</h2>\n<ul class=\"glance\">\n";
        for (const std::string& line : document.highlights)
            out += "<li>" + Escaped(line) + "</li>\n";
        out += "</ul>\n";
    }
    out += "<nav><h2>Contents</h2>\n<ol>\n";
    // Level-1 sections are numbered here and again below in the same order. That way each
    // "#section-N" link matches the id of its heading.
    int number = 0;
    for (const Section& section : document.sections) {
        if (section.level != 1) continue;
        ++number;
        out += "<li><a href=\"#section-" + QByteArray::number(number) + "\">" +
               Escaped(section.heading) + "</a></li>\n";
    }
    out += "</ol></nav>\n";
    number = 0;
    for (const Section& section : document.sections) {
        if (section.level == 1) {
            ++number;
            out += "<h2 id=\"section-" + QByteArray::number(number) + "\">" +
                   QByteArray::number(number) + "  " + Escaped(section.heading) + "</h2>\n";
        } else {
            out += "<h3>" + Escaped(section.heading) + "</h3>\n";
        }
        // std::visit calls the HtmlBuilder overload for whichever alternative the block holds.
        for (const Block& block : section.blocks)
            std::visit([&html](const auto& b) { html.Add(b); }, block);
    }
    // The script sits at the end of the body, so the tables it binds to exist when it runs.
    out += "<script>" + QByteArray(kSortScript) + "</script>\n</body>\n</html>\n";
    return out;
}

}  // namespace kivo::report
