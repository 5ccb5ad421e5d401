/*
 * Formats the fixed-width table rows of the printed Segmented Statistics and Trend reports. Each
 * row is built from a run's results and a right-aligned row number.
 */
#include "core/statistics/report_lines.h"

#include "core/format/number_format.h"

namespace mirel::statistics {

using format::FormatFixedWidth;

namespace {

// Pads on the left up to width; a longer number is kept whole.
std::string RightInteger(long long value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string FitColumns(const TrendFit& fit, int x) {
    return FormatFixedWidth(fit.A, 16, x) + FormatFixedWidth(fit.B, 16, x) +
           FormatFixedWidth(fit.R2, 16, x) + FormatFixedWidth(fit.SEE, 16, x);
}

}  // namespace

std::vector<std::string> SegmentReportLines(const SegmentedRun& run) {
    const StatResults& r = run.results;
    const int x = run.settings.decimalsExtended;
    const double L = run.range.segmentLength;
    std::vector<std::string> lines;
    for (size_t p = 0; p < r.segMean.size(); ++p) {
        // Midpoint in seconds of segment p, counted from the run's first segment. Example:
        // firstSegment 2, L 300, p 0 gives 600 + 0 + 150 = 750.
        const double midpoint = double(r.firstSegment) * L + double(p) * L + L / 2.0;
        lines.push_back(RightInteger((long long)p + 1, 3) + FormatFixedWidth(midpoint, 12, 3) +
                        FormatFixedWidth(r.segMean[p], 14, x) +
                        FormatFixedWidth(r.segSD[p], 14, x) + FormatFixedWidth(r.segSE[p], 14, x) +
                        FormatFixedWidth(r.segCI95[p], 14, x) +
                        FormatFixedWidth(r.segCI99[p], 14, x));
    }
    return lines;
}

std::vector<std::string> TrendReportLines(const TrendRun& run) {
    const int x = run.settings.decimalsExtended;
    const long long L = run.range.segmentLength;
    std::vector<std::string> lines;
    // j runs from 0 to M inclusive, giving M + 1 rows, so trend.segments must hold at least M + 1
    // fits.
    for (long long j = 0; j <= run.trend.M; ++j) {
        // Segment j spans j*L to (j+1)*L seconds; with j = 1 and L = 300 that is 300 to 600.
        lines.push_back(RightInteger(j + 1, 3) + RightInteger(j * L, 10) +
                        RightInteger((j + 1) * L, 10) +
                        FitColumns(run.trend.segments[size_t(j)], x));
    }
    return lines;
}

std::string TrendFitReportLine(double from, double to, const TrendFit& fit, int decimals) {
    return FormatFixedWidth(from, 10, 3) + FormatFixedWidth(to, 10, 3) + FitColumns(fit, decimals);
}

}  // namespace mirel::statistics
