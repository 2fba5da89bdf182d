#pragma once

#include <string>
#include <vector>

namespace kivo::gui {

/// A series with its exact times and concentrations, as the analysis reads them.
struct ExactSeries {
    std::vector<double> t;
    std::vector<double> concentrations;
    bool readError = false;  ///< reading stopped at a row that does not read
};

/// Reads every row of the series file `path` (in the platform's file name encoding) with the
/// engine's row reader, in full precision; `displayName` names the file in messages.
ExactSeries ReadExactSeries(const std::string& path, const std::string& displayName);

/// The moving window of one length whose TWAC is the highest of a series.
struct WorstWindow {
    bool found = false;  ///< false when the series holds fewer samples than the window
    int firstSample = 0;
    int lastSample = 0;
    double start = 0.0;  ///< t of the window's first sample
    double end = 0.0;    ///< t of its last sample
    double auc = 0.0;    ///< sum of its concentrations
    double twac = 0.0;   ///< their mean, equal to the "Max" TWAC of the moving window table
};

/// Samples per day as the analysis counts them: the rows whose t lies after the first row's
/// t by at most one day.
int StepsPerDay(const std::vector<double>& t);

/// The window of `days` days (times StepsPerDay samples) with the highest TWAC; of equal
/// windows the earliest. Windows are summed as the analysis sums them, so the value equals
/// the table's to the last bit.
WorstWindow FindWorstWindow(const ExactSeries& series, int days);

}  // namespace kivo::gui
