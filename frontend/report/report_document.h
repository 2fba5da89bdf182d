#pragma once

// The assessment report as plain data: headings, key-value lists, tables and charts. The PDF
// and the HTML writer both draw this one model, so both files hold the same numbers.

#include <string>
#include <variant>
#include <vector>

namespace kivo::report {

/// A point of a chart in data coordinates.
struct ChartPoint {
    double x = 0.0;
    double y = 0.0;
};

/// A line of a chart: its points in drawing order and its legend text.
struct ChartLine {
    std::string label;
    std::vector<ChartPoint> points;
    bool markers = false;  ///< draw a small square at every point
};

/// A horizontal line across the chart (a threshold, the RAC) with its label.
struct ChartLevel {
    double y = 0.0;
    std::string label;
    bool rac = false;  ///< drawn in the RAC's colour, dashed
};

/// An x interval shaded behind the lines (an exposure event).
struct ChartBand {
    double xLow = 0.0;
    double xHigh = 0.0;
    int level = 0;  ///< index of the threshold the band belongs to
};

/// A histogram bar.
struct ChartBar {
    double lower = 0.0;
    double upper = 0.0;
    double count = 0.0;
};

/// A tick of an axis: where it stands and its label.
struct ChartTick {
    double value = 0.0;
    std::string label;
};

/// A chart drawn from data: lines, levels, shaded bands, bars and ringed points.
struct Chart {
    std::string title;
    std::string xTitle;
    std::string yTitle;
    double xLow = 0.0, xHigh = 1.0;
    double yLow = 0.0, yHigh = 1.0;
    bool logX = false;
    std::vector<ChartTick> xTicks;  ///< fixed ticks; empty: ticks chosen by the painter
    std::vector<ChartLine> lines;
    std::vector<ChartLevel> levels;
    std::vector<ChartBand> bands;
    std::vector<ChartBar> bars;
    std::vector<ChartPoint> rings;  ///< points ringed in the RAC's colour
    bool halfWidth = false;         ///< two such charts in a row share the width
};

/// A table: its column titles and rows of cell texts; marked cells are highlighted.
struct Table {
    std::string caption;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<bool>> marked;  ///< per row and column; may be empty
    std::string id;                         ///< a stable name for the HTML table ("matrix")

    /// True when the cell at `row`, `column` is marked.
    bool IsMarked(std::size_t row, std::size_t column) const {
        return row < marked.size() && column < marked[row].size() && marked[row][column];
    }
};

/// A list of names and values (provenance, settings).
struct KeyValues {
    std::vector<std::pair<std::string, std::string>> entries;
};

/// A paragraph of text; a `note` is set apart (a missing file, a .sum that does not match).
struct Paragraph {
    std::string text;
    bool note = false;
};

/// One piece of a section.
using Block = std::variant<Paragraph, KeyValues, Table, Chart>;

/// A section: a heading of level 1 (numbered, in the contents list) or 2 and its blocks; a
/// level-1 section of the PDF starts on a new page unless `samePage` is set.
struct Section {
    std::string heading;
    int level = 1;
    std::vector<Block> blocks;
    bool samePage = false;
};

/// The whole report.
struct Document {
    std::string title;
    std::string subtitle;
    std::vector<std::string> highlights;  ///< the findings the first page names
    std::string localeName;               ///< the locale of the numbers ("C" for points)
    std::vector<Section> sections;
};

}  // namespace kivo::report
