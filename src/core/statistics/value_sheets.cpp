/*
 * Turns computed runs into value sheets of keyed, captioned, unit-labelled text cells: whole
 * sheets for the statistics, segmented, trend and histogram windows, plus readouts of the point
 * under the mouse. Numbers go through FormatFixed at the run's basic or extended decimals. Only
 * StatisticsSheet passes the caller's decimal separator. Readouts given a position outside the
 * results return blank or zero cells without indexing the vectors.
 */
#include "core/statistics/value_sheets.h"

#include <cmath>

#include "core/format/number_format.h"
#include "core/model/channels.h"

namespace mirel::statistics {

namespace {

using format::FormatFixed;
using format::ValueSheet;

}  // namespace

ValueSheet StatisticsSheet(const StatisticsRun& run, char sep) {
    const model::RangeInfo& range = run.range;
    const StatResults& r = run.results;
    // b (basic decimals) serves values in the samples' own scale (extremes, range, median); x
    // (extended) serves derived ones such as mean, ratio and SD.
    const int b = run.settings.decimalsBasic, x = run.settings.decimalsExtended;
    const std::string pu = model::DisplayUnit(range.unit);
    auto fixed = [sep](double v, int decimals) { return FormatFixed(v, decimals, sep); };
    ValueSheet sheet;
    sheet.Add("duration", "Duration", "s", fixed(range.rangeEnd - range.rangeTmin, 3))
        .Add("from", "Time Range:  from", "s", fixed(range.rangeTmin, 3))
        .Add("to", "to", "s", fixed(range.rangeEnd, 3))
        .Add("samples", "No. of Samples", "", fixed(r.sampleCount, 0))
        .Add("maximum", "Maximum", pu, fixed(r.maximum, b))
        .Add("minimum", "Minimum", pu, fixed(r.minimum, b))
        .Add("max_min", "Max./Min.", "", fixed(r.maxMinRatio, x))
        .Add("range", "Range", pu, fixed(r.range, b))
        .Add("mean", "Mean", pu, fixed(r.mean, x))
        .Add("median", "Median", pu, fixed(r.median, b));
    // These rows all go to the kAllDataRight group at extended decimals. unit is a std::string so
    // the variance row can append a superscript two to the display unit.
    const struct {
        const char* key;
        const char* caption;
        std::string unit;
        double value;
    } right[] = {{"ci95", "95 % Conf. Interval", pu, r.ci95},
                 {"ci99", "99 % Conf. Interval", pu, r.ci99},
                 {"cv", "Coef. of Variance", "%", r.cv},
                 {"variance", "Variance", pu + "\u00b2", r.variance},
                 {"sd", "Std. Deviation (SDNN)", pu, r.sd},
                 {"se", "Std. Error (SENN)", pu, r.se},
                 {"sdsd", "SDSD", pu, r.sdsd},
                 {"rmssd", "RMSSD", pu, r.rmssd},
                 {"sampling_time", "Sampling Time ", "s", range.samplePeriod}};
    for (const auto& row : right) {
        sheet.Add(row.key, row.caption, row.unit, fixed(row.value, x), kAllDataRight);
    }
    // Without whole segments the segment values read 0.
    const bool valid = r.segmentsValid;
    // Segment length goes through std::to_string rather than FormatFixed, so it takes neither a
    // decimal count nor sep.
    sheet
        .Add("segment_length", "Segment Length", "s", std::to_string(range.segmentLength),
             kSegmentedData)
        .Add("segments", "No. of Segments", "", fixed(valid ? r.segmentCount : 0, 0),
             kSegmentedData)
        .Add("sdann", "SDANN", pu, fixed(valid ? r.sdann : 0, x), kSegmentedData)
        .Add("sdnn_index", "SDNN Index", pu, fixed(valid ? r.sdnnIndex : 0, x), kSegmentedData)
        .Add("file_name", "File Name", "", range.name, kFileInfo)
        .Add("size", "Size", "bytes", range.fileSizeText, kFileInfo)
        .Add("date", "Created-       Date", "", range.fileDateText, kFileInfo)
        .Add("time", "Time", "", range.fileTimeText, kFileInfo);
    return sheet;
}

// Unlike StatisticsSheet, this sheet prints the segment values unguarded, so the NaNs of a run
// whose segments were left out reach FormatFixed. t gets 6 decimals only when the passed state is
// shown; otherwise the cell is blank.
ValueSheet SegmentedSheet(const SegmentedRun& run, const TTestState& shown) {
    const StatResults& r = run.results;
    const int x = run.settings.decimalsExtended;
    const std::string pu = model::DisplayUnit(run.range.unit);
    ValueSheet sheet;
    sheet.Add("segments", "No. of Segments", "", FormatFixed(r.segmentCount, 0))
        .Add("sdann", "SDANN", pu, FormatFixed(r.sdann, x))
        .Add("sdnn_index", "SDNN Index", pu, FormatFixed(r.sdnnIndex, x))
        .Add("t", "T Value", "", shown.shown ? FormatFixed(shown.t, 6) : "");
    return sheet;
}

// p is a segment position from 0, displayed counted from 1. A position outside segMean blanks
// every cell.
ValueSheet SegmentReadout(const SegmentedRun& run, int p, double time) {
    const StatResults& r = run.results;
    const int x = run.settings.decimalsExtended;
    const std::string pu = model::DisplayUnit(run.range.unit);
    const bool any = p >= 0 && size_t(p) < r.segMean.size();
    auto value = [&](const std::vector<double>& column) {
        return any ? FormatFixed(column[size_t(p)], x) : std::string();
    };
    ValueSheet sheet;
    sheet.Add("point", "Nearest Point", "", any ? std::to_string(p + 1) : "")
        .Add("time", "Time", "s", any ? FormatFixed(time, 3) : "")
        .Add("mean", "Mean Value", pu, value(r.segMean))
        .Add("sd", "Std. Dev. (STD)", pu, value(r.segSD))
        .Add("se", "Std. Err. (SE)", pu, value(r.segSE))
        .Add("ci95", "95 % Conf. I.", pu, value(r.segCI95))
        .Add("ci99", "99 % Conf. I.", pu, value(r.segCI99));
    return sheet;
}

// Each side reads 0 while its group is negative (not picked). t appears only when both groups are
// picked and the state is shown, otherwise 0. group1 = 2 shows point 3.
ValueSheet TTestReadout(int group1, double time1, int group2, double time2, const TTestState& t) {
    auto point = [](int g) { return g < 0 ? std::string("0") : std::to_string(g + 1); };
    auto time = [](int g, double s) { return g < 0 ? std::string("0") : FormatFixed(s, 3); };
    const bool both = group1 >= 0 && group2 >= 0 && t.shown;
    ValueSheet sheet;
    sheet.Add("point1", "Nearest Point 1", "", point(group1))
        .Add("time1", "Time 1", "s", time(group1, time1))
        .Add("point2", "Nearest Point 2", "", point(group2))
        .Add("time2", "Time 2", "s", time(group2, time2))
        .Add("t", "T value", "", both ? FormatFixed(t.t, 6) : "0");
    return sheet;
}

namespace {

// Adds the four rows of one fit under keys prefixed by key. The R² caption drops the suffix's
// leading space and pads with spaces, so " (zoomed)" gives "R²     (zoomed)".
void AddFit(ValueSheet& sheet, const char* key, const char* suffix, const TrendFit& fit, int x,
            int group) {
    const std::string k = key, s = suffix;
    sheet.Add(k + "a", "Coef. A" + s, "", FormatFixed(fit.A, x), group)
        .Add(k + "b", "Coef. B" + s, "", FormatFixed(fit.B, x), group)
        .Add(k + "r2", s.empty() ? "R\u00b2" : "R\u00b2     " + s.substr(1), "",
             FormatFixed(fit.R2, x), group)
        .Add(k + "see", "SEE" + s, "", FormatFixed(fit.SEE, x), group);
}

}  // namespace

ValueSheet TrendSheet(const TrendRun& run) {
    ValueSheet sheet;
    AddFit(sheet, "whole_", "", run.trend.whole, run.settings.decimalsExtended, 0);
    AddFit(sheet, "range_", " (zoomed)", run.trend.range, run.settings.decimalsExtended, 1);
    return sheet;
}

// j is a segment number from 0, displayed counted from 1. Out of range, a default fit stands in
// but every cell is blank.
ValueSheet TrendSegmentReadout(const TrendRun& run, int64_t j) {
    const bool any = j >= 0 && size_t(j) < run.trend.segments.size();
    const TrendFit fit = any ? run.trend.segments[size_t(j)] : TrendFit{};
    const int x = run.settings.decimalsExtended;
    auto value = [&](double v) { return any ? FormatFixed(v, x) : std::string(); };
    ValueSheet sheet;
    sheet.Add("segment", "Segment", "", any ? std::to_string(j + 1) : "")
        .Add("segment_a", "Segment Coef. A", "", value(fit.A))
        .Add("segment_b", "Segment Coef. B", "", value(fit.B))
        .Add("segment_r2", "Segment R\u00b2", "", value(fit.R2))
        .Add("segment_see", "Segment SEE", "", value(fit.SEE));
    return sheet;
}

ValueSheet HistogramSheet(const HistogramRun& run) {
    const HistogramResult& h = run.histogram;
    const int b = run.settings.decimalsBasic, x = run.settings.decimalsExtended;
    // With classes, the interval shown is the spacing of the first two class centres, the one
    // actually drawn, not the requested interval.
    const double interval =
        h.classCount > 0 ? h.centres[1] - h.centres[0] : h.classInterval;  // as drawn
    const std::string pu = model::DisplayUnit(run.range.unit);
    ValueSheet sheet;
    sheet.Add("mean", "Mean", pu, FormatFixed(h.mean, x))
        .Add("sd", "Std. Dev.", pu, FormatFixed(h.SD, x))
        .Add("mode", "Mode", pu, FormatFixed(h.mode, b))
        .Add("median", "Median", pu, FormatFixed(h.median, b))
        .Add("dispersion", "Dispersion", "", FormatFixed(h.dispersion, x))
        .Add("skewness", "Skeweness", "", FormatFixed(h.skewness, x))
        .Add("kurtosis", "Kurtosis", "", FormatFixed(h.kurtosis, x))
        .Add("variability", "Variability Index", "", FormatFixed(h.variabilityIndex, x))
        .Add("class_interval", "Class Interval", pu, FormatFixed(interval, 4));
    return sheet;
}

ValueSheet HistogramReadout(const HistogramRun& run, double v) {
    const HistogramResult& h = run.histogram;
    const double w = h.classInterval;
    const std::string pu = model::DisplayUnit(run.range.unit);
    ValueSheet sheet;
    if (!(w > 0)) {  // no classes: nothing under the mouse
        return sheet.Add("quantity", "Quantity", "", "0").Add("mid_value", "Mid-value", pu, "0");
    }
    // The value is shifted half a class and divided by the width: classLower 10, w 2, v 12.9 gives
    // (12.9 - 10 + 1) / 2 = 1.95, bar 1.
    const auto bar = static_cast<long long>(std::trunc((v - h.classLower + w / 2) / w));
    // The quantity is the class's counts entry scaled by n; a bar outside 0..classCount-1 reads 0.
    const double quantity = bar >= 0 && bar < h.classCount ? h.n * h.counts[size_t(bar)] : 0.0;
    // The mid-value rounds v to a multiple of w, independent of classLower: w 2, v 12.9 gives
    // trunc(13.9 / 2) · 2 = 12.
    sheet.Add("quantity", "Quantity", "", FormatFixed(quantity, 0))
        .Add("mid_value", "Mid-value", pu,
             FormatFixed(std::trunc((v + w / 2) / w) * w, run.settings.decimalsBasic));
    return sheet;
}

}  // namespace mirel::statistics
