/*
 * Builds the CR LF text of the summary statistics, segmented statistics, trend and histogram
 * result files. Each writer first calls Header, then appends its body to a Lines accumulator, one
 * string per line. Values written through General, F18 or Edge take the caller's decimal
 * separator. Values written through FormatFixed or FormatFixedWidth directly keep whatever that
 * formatter produces. TrendFileText takes no separator, so its numbers are never localised.
 */
#include "core/statistics/result_files.h"

#include <cmath>
#include <filesystem>

#include "core/format/number_format.h"
#include "core/model/channels.h"

namespace mirel::statistics {

namespace {

using format::FormatFixed;
using format::FormatFixedWidth;

constexpr const char* kEol = "\r\n";

// Only the first dot is replaced, which is enough for a single formatted number; "12.5" becomes
// "12,5" with a ',' separator.
std::string WithSeparator(std::string text, char separator) {
    if (separator != '.') {
        if (auto dot = text.find('.'); dot != std::string::npos) text[dot] = separator;
    }
    return text;
}

// A general number (up to 15 significant digits) with the locale's separator.
std::string General(double v, char separator) {
    return WithSeparator(format::FormatGeneral(v), separator);
}

// "%18.kf" with the locale's separator.
std::string F18(double v, int decimals, char separator) {
    return WithSeparator(FormatFixedWidth(v, 18, decimals), separator);
}

// A general-number class edge; with a comma as separator it is cut one character after
// the comma.
std::string Edge(double v, char separator) {
    std::string text = General(v, separator);
    // The cut needs at least two characters after the comma and keeps one: "0,125" becomes "0,1".
    // With a '.' separator there is no comma, so nothing is cut.
    if (auto comma = text.find(','); comma != std::string::npos && comma + 2 < text.size()) {
        text.resize(comma + 2);
    }
    return text;
}

// Each << appends the string followed by CR LF. The "  " lines written below are therefore lines
// holding two spaces.
class Lines {
public:
    Lines& operator<<(const std::string& line) {
        text_ += line;
        text_ += kEol;
        return *this;
    }
    std::string str() const { return text_; }

private:
    std::string text_;
};

// The first lines every result file starts with: the title, "of <name> from <t1> to <t2> s"
// and two blank lines.
void Header(Lines& out, const char* title, const model::RangeInfo& range, const std::string& from,
            const std::string& to) {
    // The title and the range line (the name passed through WithFilter) are written first. The
    // event lines follow them, before the two blank lines.
    out << title
        << "of " + model::WithFilter(range.name, range.filter) + " from " + from + " to " + to +
               " s";
    for (const std::string& line : model::RangeEventLines(range, false)) out << line;
    out << "  "
        << "  ";
}

}  // namespace

std::string StatisticsFileText(const StatisticsRun& run, char sep) {
    const model::RangeInfo& rec = run.range;
    const StatResults& r = run.results;
    const int b = run.settings.decimalsBasic, x = run.settings.decimalsExtended;
    const std::string unit = model::DisplayUnit(rec.unit), pu = " " + unit;
    Lines out;
    Header(out, "SUMMARY STATISTICS", rec, General(rec.rangeTmin, sep),
           General(rec.rangeTmax, sep));
    // Duration and the "to" time here use rangeEnd, while the header's "to" uses rangeTmax.
    out << "All Data"
        << "  "
        << "  Duration         = " + F18(rec.rangeEnd - rec.rangeTmin, 3, sep) + " s"
        << "  Time range: from = " + F18(rec.rangeTmin, 3, sep) + " s"
        << "              to   = " + F18(rec.rangeEnd, 3, sep) + " s"
        << "  "
        << "  No. of Samples   = " + F18(r.sampleCount, 0, sep)
        << "  Maximum          = " + F18(r.maximum, b, sep) + pu
        << "  Minimum          = " + F18(r.minimum, b, sep) + pu
        << "  Max./Min.        = " + F18(r.maxMinRatio, x, sep)
        << "  Range            = " + F18(r.range, b, sep) + pu
        << "  Mean             = " + F18(r.mean, x, sep) + pu
        << "  Median           = " + F18(r.median, b, sep) + pu
        << "  95% Conf. Interv.= " + F18(r.ci95, x, sep) + pu
        << "  99% Conf. Interv.= " + F18(r.ci99, x, sep) + pu
        << "  Coef. of Variance= " + F18(r.cv, x, sep) + " %"
        << "  Variance         = " + F18(r.variance, x, sep) + pu + "*" + unit
        << "  Std. Deviation   = " + F18(r.sd, x, sep) + pu
        << "  Std. Error       = " + F18(r.se, x, sep) + pu
        << "  SDSD             = " + F18(r.sdsd, x, sep) + pu
        << "  RMSSD            = " + F18(r.rmssd, x, sep) + pu << "  "
        << "  ";
    // The segmented block appears only when the results mark the segments as valid.
    if (r.segmentsValid) {
        std::string length = std::to_string(rec.segmentLength);
        // The integer segment length is right-aligned in 18 characters to line up with the F18
        // columns. It gets no decimals and no separator.
        length.insert(0, length.size() < 18 ? 18 - length.size() : 0, ' ');
        out << "Segmented Data"
            << "  "
            << "  Segment Length   = " + length + " s"
            << "  No. of Segments  = " + F18(r.segmentCount, 0, sep)
            << "  SDANN            = " + F18(r.sdann, x, sep) + pu
            << "  SDNN Index       = " + F18(r.sdnnIndex, x, sep) + pu;
    }
    return out.str();
}

std::string SegmentedStatisticsFileText(const SegmentedRun& run, char sep) {
    const model::RangeInfo& rec = run.range;
    const StatResults& r = run.results;
    const TTestState& t = run.ttest;
    const int x = run.settings.decimalsExtended;
    const int L = rec.segmentLength;
    Lines out;
    Header(out, "SEGMENTED STATISTICS", rec, General(rec.rangeTmin, sep),
           General(rec.rangeTmax, sep));
    // This file's duration is rangeTmax - rangeTmin, written as a general number.
    out << "Duration=" + General(rec.rangeTmax - rec.rangeTmin, sep) + " s"
        << "Segment Length=" + General(L, sep) + " s"
        << "  "
        << "  No. of Segments = " + FormatFixed(r.segmentCount, 0)
        << "  SDANN           = " + FormatFixed(r.sdann, x)
        << "  SDNN Index      = " + FormatFixed(r.sdnnIndex, x) << "  ";
    // The t-test groups are stored zero-based and written one-based.
    if (t.shown) {
        out << "  T value         = " + FormatFixed(t.t, 6)
            << "  Group 1         = " + std::to_string(t.group1 + 1)
            << "  Group 2         = " + std::to_string(t.group2 + 1);
    } else {
        out << "t-test was not performed";
    }
    out << "  "
        << "  "
        << " No.    time       mean      Std.Dev.    Std.Err.  95% Conf.I. 99% Conf.I."
        << "  ";
    for (size_t p = 0; p < r.segMean.size(); ++p) {
        // Same midpoint rule as the printed report: the segment's centre time counted from
        // firstSegment.
        const double midpoint = double(r.firstSegment) * L + double(p) * L + L / 2.0;
        std::string no = std::to_string(p + 1);
        no.insert(0, no.size() < 3 ? 3 - no.size() : 0, ' ');
        // An excluded segment keeps its number and midpoint but shows "excluded" in place of the
        // five values.
        if (r.segExcluded[p]) {
            out << no + FormatFixedWidth(midpoint, 10, 3) + "   excluded";
            continue;
        }
        out << no + FormatFixedWidth(midpoint, 10, 3) + FormatFixedWidth(r.segMean[p], 12, x) +
                   FormatFixedWidth(r.segSD[p], 12, x) + FormatFixedWidth(r.segSE[p], 12, x) +
                   FormatFixedWidth(r.segCI95[p], 12, x) + FormatFixedWidth(r.segCI99[p], 12, x);
    }
    return out.str();
}

namespace {

// The file's trend columns are 14 characters wide, narrower than the printed report's.
std::string FitColumns(const TrendFit& fit, int x) {
    return FormatFixedWidth(fit.A, 14, x) + FormatFixedWidth(fit.B, 14, x) +
           FormatFixedWidth(fit.R2, 14, x) + FormatFixedWidth(fit.SEE, 14, x);
}

std::string RightInteger(long long v, size_t width) {
    std::string text = std::to_string(v);
    text.insert(0, text.size() < width ? width - text.size() : 0, ' ');
    return text;
}

}  // namespace

std::string TrendFileText(const TrendRun& run) {
    const model::RangeInfo& rec = run.range;
    const TrendResult& trend = run.trend;
    const int x = run.settings.decimalsExtended;
    const long long L = rec.segmentLength;
    Lines out;
    // The header times here have 2 decimals, and the "to" time is rangeEnd.
    Header(out, "TREND ANALYSIS", rec, FormatFixed(rec.rangeTmin, 2), FormatFixed(rec.rangeEnd, 2));
    out << "  Curvefit Equation : Linear  Y = A + B*X"
        << "  "
        << "  "
        << "     from       to       Coef. A       Coef. B         R*R         SEE"
        << "  "
        << FormatFixedWidth(0, 10, 3) + FormatFixedWidth(rec.recordDuration, 10, 3) +
               FitColumns(trend.whole, x);
    // A zoomed range adds a row with the fit over the range itself.
    if (rec.zoomed) {
        out << "  "
            << FormatFixedWidth(rec.rangeTmin, 10, 3) + FormatFixedWidth(rec.rangeTmax, 10, 3) +
                   FitColumns(trend.range, x);
    }
    out << "  ";
    // One row per segment trend, j = 0..M. The "from" column is 7 wide and the "to" column 10.
    for (long long j = 0; j <= trend.M; ++j) {
        out << RightInteger(j + 1, 3) + RightInteger(j * L, 7) + RightInteger((j + 1) * L, 10) +
                   FitColumns(trend.segments[size_t(j)], x);
    }
    return out.str();
}

std::string HistogramFileText(const HistogramRun& run, char sep) {
    const model::RangeInfo& rec = run.range;
    const HistogramResult& h = run.histogram;
    const int b = run.settings.decimalsBasic, x = run.settings.decimalsExtended;
    const std::string unit = model::DisplayUnit(rec.unit), pu = " " + unit;
    Lines out;
    Header(out, "HISTOGRAM ANALYSIS", rec, General(rec.rangeTmin, sep),
           General(rec.rangeTmax, sep));
    out << "  Class Interval    = " + FormatFixed(h.classInterval, b) + pu
        << "  Mean              = " + FormatFixed(h.mean, x) + pu
        << "  Std. Deviation    = " + FormatFixed(h.SD, x) + pu
        << "  Std. Error        = " + FormatFixed(h.SE, x) + pu
        << "  Mode              = " + FormatFixed(h.mode, b) + pu
        << "  Median            = " + FormatFixed(h.median, b) + pu
        << "  F(x) Upper        = " + FormatFixed(h.gaussPeak, x)
        << "  Uncertainty       = " + FormatFixed(h.uncertainty, x) + pu
        << "  Dispersion        = " + FormatFixed(h.dispersion, x)
        << "  Skeweness         = " + FormatFixed(h.skewness, x)
        << "  Kurtosis          = " + FormatFixed(h.kurtosis, x)
        << "  Variability Index = " + FormatFixed(h.variabilityIndex, x) << "  "
        << "  " << unit + " from  <=> to     Quantity";
    // A class's upper edge is centre + w/2. Its lower edge comes from ClassLowerEdge, which writes
    // 0 for the class centred on 0.
    const double half = h.classInterval / 2;
    // Only the first classCount centres are used; centres has one more entry, the stepping end.
    for (int k = 0; k < h.classCount; ++k) {
        const double c = h.centres[size_t(k)];
        // Quantity is n times the class fraction. This equals the raw count when every sample of
        // the range fell into a class.
        out << "   " + Edge(ClassLowerEdge(h, k), sep) + "         " + Edge(c + half, sep) +
                   "         " + General(h.n * h.counts[size_t(k)], sep);
    }
    // The bar count is the class count N.
    out << "No. of Bars = " + std::to_string(h.classCount);
    return out.str();
}

}  // namespace mirel::statistics
