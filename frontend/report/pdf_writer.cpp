/*
 * Renders a report Document as A4 PDF pages by running the same layout code twice. PageLayout
 * moves a vertical cursor through the title block, the highlights, the contents list and each
 * section's blocks, and starts new pages as it goes. With no painter it draws nothing and only
 * counts pages and notes the page where each level-1 section starts. WritePdf runs that measuring
 * pass first, then a painting pass given those pages and the total, so the contents list and the
 * "Page n of m" footers are right. Both passes must therefore move the cursor in exactly the same
 * way.
 */
#include "frontend/report/pdf_writer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

#include "frontend/report/chart_painter.h"

namespace kivo::report {
namespace {

// Page geometry in points (the writer works at 72 dots per inch).
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 42.0;
constexpr double kBodyTop = kMargin;
// The body ends at 786 points, and the footer line is drawn from 800, inside the bottom margin, so
// these 14 points keep it clear of the body.
constexpr double kBodyBottom = kPageHeight - kMargin - 14.0;
// 511 points; the two table blocks each get (511 − 14) / 2 = 248.5 of it.
constexpr double kBodyWidth = kPageWidth - 2 * kMargin;
constexpr double kChartHeight = 230.0;
// Height of a half-width chart; two of them share one row, side by side.
constexpr double kHalfChartHeight = 165.0;
constexpr double kCellPadding = 2.0;
constexpr double kContentsRowHeight = 12.5;
/// Tables of more rows than this that fit twice across the page run in two blocks.
constexpr std::size_t kRowsForTwoBlocks = 30;
// Space between the two side-by-side blocks of a long table.
constexpr double kBlockGap = 14.0;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// Column widths of a table that fit `available`: each column as wide as its widest text
// where the page allows, never narrower than its longest word.
struct TableGeometry {
    // One width per title column, in points, padding included; their sum can exceed the available
    // width only at size 5.
    std::vector<double> widths;
    // Point size the widths were measured at: 7, 6 or 5.
    int fontSize = 7;
};

// Splits at single spaces, skipping empty parts, so empty or all-blank text gives 0.
double WidestWord(const QFontMetricsF& metrics, const QString& text) {
    double widest = 0.0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Wraps at blanks; a word wider than the cell (a path, a checksum) wraps anywhere.
int WrapFlag(const QFontMetricsF& metrics, const QString& text, double width) {
    return WidestWord(metrics, text) > width ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
}

// Tries sizes 7, 6 and 5 in turn and stops at the first where either the natural widths fit or the
// least widths fit. In the second case each column gets its least width plus the same share of its
// slack. Example: natural sum 600, least sum 400, available 511 gives share (511 − 400) / 200 =
// 0.555. At size 5 the share is clamped to 0 when even the least widths don't fit, and the table
// then runs wider than `available`.
TableGeometry FitTable(const Table& table, double available) {
    TableGeometry geometry;
    const std::size_t columns = table.titles.size();
    for (int size : {7, 6, 5}) {
        const QFontMetricsF metrics(ReportFont(size));
        const QFontMetricsF bold(ReportFont(size, true));
        std::vector<double> natural(columns, 0.0), least(columns, 0.0);
        for (std::size_t c = 0; c < columns; ++c) {
            const QString title = Text(table.titles[c]);
            natural[c] = bold.horizontalAdvance(title);
            least[c] = WidestWord(bold, title);
        }
        for (const auto& row : table.rows) {
            // Cells past the last title are ignored; short rows leave the other columns at their
            // titles' widths.
            for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
                const QString cell = Text(row[c]);
                natural[c] = std::max(natural[c], metrics.horizontalAdvance(cell));
                // A body word counts at most 140 points, so one long path can't claim a wide
                // column; WrapFlag later lets such a word wrap anywhere.
                least[c] = std::max(least[c], std::min(WidestWord(metrics, cell), 140.0));
            }
        }
        // Padding on both sides plus one point for the grid line.
        const double padding = 2 * kCellPadding + 1.0;
        for (std::size_t c = 0; c < columns; ++c) {
            natural[c] += padding;
            least[c] += padding;
        }
        const double sumNatural = std::accumulate(natural.begin(), natural.end(), 0.0);
        const double sumLeast = std::accumulate(least.begin(), least.end(), 0.0);
        geometry.fontSize = size;
        if (sumNatural <= available) {
            geometry.widths = natural;
            return geometry;
        }
        if (sumLeast <= available || size == 5) {
            const double share =
                sumNatural > sumLeast
                    ? std::max(0.0, (available - sumLeast) / (sumNatural - sumLeast))
                    : 0.0;
            geometry.widths.resize(columns);
            for (std::size_t c = 0; c < columns; ++c)
                geometry.widths[c] = least[c] + (natural[c] - least[c]) * share;
            return geometry;
        }
    }
    return geometry;
}

// Lays the document out page by page; without a painter it only counts pages and notes where
// the sections start.
class PageLayout {
  public:
    // Holds the document and locale by reference, so both must outlive the layout.
    PageLayout(QPdfWriter* writer, QPainter* painter, const Document& document,
               const QLocale& locale)
        : writer_(writer), painter_(painter), document_(document), locale_(locale) {}

    // The first pass calls this with no pages and a total of 0; the second pass gets the first
    // pass's results. A level-1 section marked samePage only adds 10 points instead of starting a
    // page. Level-1 sections are numbered in the same order the contents list counts them.
    void Run(const std::vector<int>& sectionPages, int totalPages) {
        sectionPages_ = sectionPages;
        totalPages_ = totalPages;
        page_ = 1;
        DrawTitleAndContents();
        int number = 0;
        for (const Section& section : document_.sections) {
            if (section.level == 1) {
                if (section.samePage) {
                    y_ += 10;
                } else {
                    NewPage();
                }
                ++number;
                // Taken after the page break, so it is the page the section starts on.
                foundPages_.push_back(page_);
            }
            DrawHeading(section, number);
            for (const Block& block : section.blocks)
                std::visit([this](const auto& b) { Draw(b); }, block);
        }
        Footer();
    }

    const std::vector<int>& FoundPages() const { return foundPages_; }
    // After Run this is the last page's number, and so the page count.
    int Pages() const { return page_; }

  private:
    // The footer goes on the page being left. The writer already holds the first page once
    // painting begins, so only later pages need newPage; the measuring pass just counts.
    void NewPage() {
        Footer();
        if (painter_ != nullptr) writer_->newPage();
        ++page_;
        y_ = kBodyTop;
    }

    // Uses the total from the measuring pass; with no painter it does nothing.
    void Footer() {
        if (painter_ == nullptr) return;
        painter_->setFont(ReportFont(7));
        painter_->setPen(QColor(0x55, 0x55, 0x55));
        const QRectF line(kMargin, kPageHeight - kMargin, kBodyWidth, 10);
        painter_->drawText(line, Qt::AlignLeft, Text(document_.title));
        painter_->drawText(line, Qt::AlignRight,
                           QStringLiteral("Page %1 of %2").arg(page_).arg(totalPages_));
    }

    // Breaks only when the cursor is below the top, so a block taller than the body is put on a
    // fresh page once instead of causing another break. Example: y 700 and height 100 give 800 >
    // 786, so a new page starts.
    void Ensure(double height) {
        if (y_ + height > kBodyBottom && y_ > kBodyTop) NewPage();
    }

    // The title area always takes 90 points, however the title wraps. Contents rows may run onto
    // further pages, and they do so in both passes. A section with no known page shows 0.
    void DrawTitleAndContents() {
        y_ = kBodyTop;
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(20, true));
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, 60), Qt::TextWordWrap,
                               Text(document_.title));
            painter_->setFont(ReportFont(11));
            painter_->drawText(QRectF(kMargin, y_ + 62, kBodyWidth, 16), Text(document_.subtitle));
        }
        y_ += 90;
        DrawHighlights();
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(14, true));
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, 18), QStringLiteral("Contents"));
        }
        y_ += 26;
        int number = 0;
        for (std::size_t i = 0; i < document_.sections.size(); ++i) {
            if (document_.sections[i].level != 1) continue;
            ++number;
            Ensure(kContentsRowHeight);
            if (painter_ != nullptr) {
                const int target = number - 1 < static_cast<int>(sectionPages_.size())
                                       ? sectionPages_[static_cast<std::size_t>(number - 1)]
                                       : 0;
                painter_->setFont(ReportFont(10));
                const QRectF line(kMargin, y_, kBodyWidth, kContentsRowHeight);
                painter_->drawText(
                    line, Qt::AlignLeft,
                    QStringLiteral("%1  %2").arg(number).arg(Text(document_.sections[i].heading)));
                painter_->drawText(line, Qt::AlignRight, QString::number(target));
            }
            y_ += kContentsRowHeight;
        }
    }

    // The findings of the run at a glance, one line each.
    void DrawHighlights() {
        if (document_.highlights.empty()) return;
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(14, true));
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, 18), QStringLiteral("At a glance"));
            painter_->setFont(ReportFont(10));
            for (std::size_t i = 0; i < document_.highlights.size(); ++i) {
                painter_->drawText(
                    QRectF(kMargin, y_ + 26 + 13.0 * static_cast<double>(i), kBodyWidth, 13),
                    Text(document_.highlights[i]));
            }
        }
        // Heading 26, 13 per line, 20 below; three lines take 85 points.
        y_ += 26 + 13.0 * static_cast<double>(document_.highlights.size()) + 20;
    }

    // A subheading asks for 60 points so it doesn't stay alone at a page's foot. A heading also
    // ends any open half-chart row.
    void DrawHeading(const Section& section, int number) {
        const bool top = section.level == 1;
        Ensure(top ? 24 : 60);
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(top ? 14 : 11, true));
            const QString text =
                top ? QStringLiteral("%1  %2").arg(number).arg(Text(section.heading))
                    : Text(section.heading);
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, 18), Qt::AlignLeft, text);
        }
        y_ += top ? 24 : 18;
        halfOpen_ = false;
    }

    // The text is measured with the same font, width and wrap mode it is drawn with, so the
    // reserved height matches the drawn one. A note is bold and dark red.
    void Draw(const Paragraph& paragraph) {
        CloseHalfRow();
        const QFont font = ReportFont(8, paragraph.note);
        const QRectF bound = QFontMetricsF(font).boundingRect(
            QRectF(0, 0, kBodyWidth, 1000), Qt::TextWrapAnywhere, Text(paragraph.text));
        Ensure(bound.height() + 4);
        if (painter_ != nullptr) {
            painter_->setFont(font);
            painter_->setPen(paragraph.note ? QColor(0xa0, 0x00, 0x00) : QColor(Qt::black));
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, bound.height() + 2),
                               Qt::TextWrapAnywhere, Text(paragraph.text));
        }
        y_ += bound.height() + 6;
    }

    // Bold keys fill a 150-point column, and values wrap anywhere in the other 361 points. Each
    // entry is at least 11 points tall and is checked on its own, so a list can break between
    // entries.
    void Draw(const KeyValues& values) {
        CloseHalfRow();
        const QFont font = ReportFont(8);
        const QFont bold = ReportFont(8, true);
        const double keyWidth = 150.0;
        for (const auto& [key, value] : values.entries) {
            const QRectF bound = QFontMetricsF(font).boundingRect(
                QRectF(0, 0, kBodyWidth - keyWidth, 1000), Qt::TextWrapAnywhere, Text(value));
            const double height = std::max(11.0, bound.height() + 1);
            Ensure(height);
            if (painter_ != nullptr) {
                painter_->setPen(Qt::black);
                painter_->setFont(bold);
                painter_->drawText(QRectF(kMargin, y_, keyWidth, height), Text(key));
                painter_->setFont(font);
                painter_->drawText(QRectF(kMargin + keyWidth, y_, kBodyWidth - keyWidth, height),
                                   Qt::TextWrapAnywhere, Text(value));
            }
            y_ += height;
        }
        y_ += 8;
    }

    // The tallest wrapped cell, at least one line, plus top and bottom padding. It uses the same
    // WrapFlag as DrawRow so the measured and drawn wrapping agree.
    double RowHeight(const std::vector<std::string>& cells, const std::vector<double>& widths,
                     const QFont& font) const {
        const QFontMetricsF metrics(font);
        double height = metrics.height();
        for (std::size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
            const double width = widths[c] - 2 * kCellPadding;
            const QRectF bound =
                metrics.boundingRect(QRectF(0, 0, width, 1000),
                                     WrapFlag(metrics, Text(cells[c]), width), Text(cells[c]));
            height = std::max(height, bound.height());
        }
        return height + 2 * kCellPadding;
    }

    // Draws only; the caller moves the cursor. Columns with no cell still get an empty bordered
    // cell. The title row passes no table, so none of its cells is marked.
    void DrawRow(const std::vector<std::string>& cells, const std::vector<double>& widths,
                 const QFont& font, double height, const Table* marks, std::size_t row, bool title,
                 double left = kMargin) {
        if (painter_ == nullptr) return;
        double x = left;
        painter_->setFont(font);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QRectF cell(x, y_, widths[c], height);
            const bool marked = marks != nullptr && marks->IsMarked(row, c);
            if (title) painter_->fillRect(cell, QColor(0xe8, 0xee, 0xf4));
            // Drawn after the title fill, so a marked cell shows the mark colour.
            if (marked) painter_->fillRect(cell, QColor(0xf8, 0xc8, 0xc8));
            painter_->setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.4));
            painter_->drawRect(cell);
            painter_->setPen(marked ? QColor(0x90, 0x00, 0x00) : QColor(Qt::black));
            if (c < cells.size()) {
                // No bottom inset, because the row height already includes the bottom padding.
                const QRectF inner = cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, 0);
                const QString text = Text(cells[c]);
                painter_->drawText(inner, WrapFlag(QFontMetricsF(font), text, inner.width()), text);
            }
            x += widths[c];
        }
    }

    // First fits the table to half the body. It runs in two blocks only with more than 30 rows, at
    // most 4 columns and widths within that half (0.5 point of slack). Otherwise it is fitted
    // again to the full width. Example: 60 rows of 3 columns fitting in 200 points put the blocks
    // at x 42 and 256.
    void Draw(const Table& table) {
        CloseHalfRow();
        // A long narrow table (the moving window summary) runs in two blocks side by side.
        const double half = (kBodyWidth - kBlockGap) / 2;
        TableGeometry geometry = FitTable(table, half);
        const double halfWidth =
            std::accumulate(geometry.widths.begin(), geometry.widths.end(), 0.0);
        const int blocks = table.rows.size() > kRowsForTwoBlocks && table.titles.size() <= 4 &&
                                   halfWidth <= half + 0.5
                               ? 2
                               : 1;
        if (blocks == 1) geometry = FitTable(table, kBodyWidth);
        const double width = std::accumulate(geometry.widths.begin(), geometry.widths.end(), 0.0);
        const QFont font = ReportFont(geometry.fontSize);
        const QFont bold = ReportFont(geometry.fontSize, true);
        const double titleHeight = RowHeight(table.titles, geometry.widths, bold);
        // Two blocks begin only where each can take a fair share of rows.
        const int firstRows = blocks == 2 ? 12 : 3;
        // Keeps the caption, the title row and the first 12 (or 3) one-line rows together on one
        // page.
        Ensure(14 + titleHeight + firstRows * (QFontMetricsF(font).height() + 2 * kCellPadding));
        DrawCaption(table.caption);
        std::size_t r = 0;
        // Each pass fills one page. Each block repeats the title row and takes rows until the next
        // row doesn't fit; the first row under a title is always drawn. A second block is skipped
        // once the rows run out, and the cursor ends below the taller block. The do-while draws
        // the title row even when the table has no rows.
        do {
            const double top = y_;
            double bottom = y_;
            for (int block = 0; block < blocks && (r < table.rows.size() || block == 0); ++block) {
                const double left = kMargin + block * (width + kBlockGap);
                y_ = top;
                DrawRow(table.titles, geometry.widths, bold, titleHeight, nullptr, 0, true, left);
                y_ += titleHeight;
                for (; r < table.rows.size(); ++r) {
                    const double height = RowHeight(table.rows[r], geometry.widths, font);
                    // A row taller than a page is drawn anyway, overrunning it.
                    if (y_ + height > kBodyBottom && y_ > top + titleHeight) break;
                    DrawRow(table.rows[r], geometry.widths, font, height, &table, r, false, left);
                    y_ += height;
                }
                bottom = std::max(bottom, y_);
            }
            y_ = bottom;
            if (r < table.rows.size()) NewPage();
        } while (r < table.rows.size());
        // An empty table shows its title row followed by this caption.
        if (table.rows.empty()) DrawCaption("(no rows)");
        y_ += 10;
    }

    void DrawCaption(const std::string& caption) {
        if (painter_ != nullptr) {
            painter_->setPen(Qt::black);
            painter_->setFont(ReportFont(9, true));
            painter_->drawText(QRectF(kMargin, y_, kBodyWidth, 13), Qt::AlignLeft, Text(caption));
        }
        y_ += 14;
    }

    // The first half-width chart takes the left half and opens a row. A following half chart takes
    // the right half at the same top without moving the cursor, since the left one already
    // reserved the height. Anything else in between closes the row.
    void Draw(const Chart& chart) {
        if (chart.halfWidth && halfOpen_) {
            Paint(chart,
                  QRectF(kMargin + kBodyWidth / 2, halfTop_, kBodyWidth / 2, kHalfChartHeight));
            halfOpen_ = false;
            return;
        }
        CloseHalfRow();
        const double height = chart.halfWidth ? kHalfChartHeight : kChartHeight;
        Ensure(height);
        Paint(chart, QRectF(kMargin, y_, chart.halfWidth ? kBodyWidth / 2 : kBodyWidth, height));
        if (chart.halfWidth) {
            halfOpen_ = true;
            halfTop_ = y_;
        }
        y_ += height + 8;
    }

    void CloseHalfRow() { halfOpen_ = false; }

    // Does nothing in the measuring pass.
    void Paint(const Chart& chart, const QRectF& area) {
        if (painter_ != nullptr) PaintChart(*painter_, area, chart, locale_);
    }

    QPdfWriter* writer_;
    // Null together with writer_ in the measuring pass; only this one is checked.
    QPainter* painter_;
    const Document& document_;
    const QLocale& locale_;
    std::vector<int> sectionPages_;
    // Start page of each level-1 section, in order, filled by Run.
    std::vector<int> foundPages_;
    int totalPages_ = 0;
    int page_ = 1;
    double y_ = kBodyTop;
    bool halfOpen_ = false;
    // Top of the open left half chart, for its right-hand partner.
    double halfTop_ = 0.0;
};

}  // namespace

// At 72 dots per inch the writer's units are points, and with zero page margins the constants
// above alone place the content. The painting layout is built only after begin succeeds. The
// result is the painter's end().
bool WritePdf(const Document& document, QIODevice& device, const QLocale& locale) {
    QPdfWriter writer(&device);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(QString::fromStdString(document.title));
    writer.setCreator(QStringLiteral("KIVO"));
    // A first pass finds the pages of the sections for the contents list.
    PageLayout measure(nullptr, nullptr, document, locale);
    measure.Run({}, 0);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    PageLayout layout(&writer, &painter, document, locale);
    layout.Run(measure.FoundPages(), measure.Pages());
    return painter.end();
}

}  // namespace kivo::report
