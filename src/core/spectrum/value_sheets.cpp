/*
 * Builds the value sheets the spectrum windows display: five ratio rows, plus cursor read-outs
 * that map a cursor frequency back to an FFT line or an AR grid point and read that entry's value
 * from the run.
 */
#include "core/spectrum/value_sheets.h"

#include <cmath>

#include "core/format/number_format.h"

namespace mirel::spectrum {

using format::FormatFixed;
using format::ValueSheet;

namespace {

// An absent ratio gives an empty text; a present one gets 4 decimals.
std::string Optional(const std::optional<double>& v) {
    return v ? FormatFixed(*v, 4) : std::string();
}

}  // namespace

ValueSheet RatioSheet(const SpectrumRatios& r) {
    ValueSheet sheet;
    // Only the LF/HF row is given kRatioGroup; the following rows pass no group.
    sheet.Add("lf_hf", "LF/HF:", "", Optional(r.lfHf), kRatioGroup)
        .Add("lf_share", "LF/(LF+HF):", "", Optional(r.lfShare))
        .Add("hf_share", "HF/(LF+HF):", "", Optional(r.hfShare))
        .Add("ccv_lf", "CCVLF (%):", "", Optional(r.ccvLf))
        .Add("ccv_hf", "CCVHF (%): ", "", Optional(r.ccvHf));
    return sheet;
}

ValueSheet FftCursorReadout(const FftRun& run, double f, bool seriesShown) {
    double value = 0.0, smoothed = 0.0;
    // The guards keep the division below from using zero lines or a zero maximum frequency.
    if (run.lineCount > 0 && run.maxFrequency > 0 && f <= run.maxFrequency) {
        const double position = (f - run.startFrequency) * run.lineCount / run.maxFrequency;
        const auto line = static_cast<std::ptrdiff_t>(std::trunc(position));
        if (seriesShown && line >= 0 && line < run.lineCount) value = run.Value(line);
        // The smoothed value ignores seriesShown and depends only on the smoothed span.
        if (line >= run.smoothFirst && line <= run.smoothLast) smoothed = run.SmoothedValue(line);
    }
    ValueSheet sheet;
    sheet.Add("frequency", "Frequency", "Hz", FormatFixed(f, 3))
        .Add("density", "Spec. Density", "", FormatFixed(value, 6))
        .Add("smoothed", "Smoothed", "", FormatFixed(smoothed, 6));
    return sheet;
}

ValueSheet ArCursorReadout(const ArRun& run, double f) {
    // The point is f divided by the grid step, truncated toward zero.
    const double point = std::trunc(f / kArGridStep);
    double value = 0.0;
    if (point >= 1 && point <= run.gridCount) value = run.Value(std::ptrdiff_t(point));
    ValueSheet sheet;
    sheet.Add("frequency", "Frequency", "Hz", FormatFixed(f, 3))
        .Add("density", "Spec. Density", "", FormatFixed(value, 6));
    return sheet;
}

}  // namespace mirel::spectrum
