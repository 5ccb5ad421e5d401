#pragma once
// The eighth-order Butterworth filters of the time diagram: a cascade of four bilinear
// sections (second order for low and high pass, fourth order for band pass), run over the
// whole recording in double precision from a zero state. Band and high pass remove the
// recording's mean first, so their output is centred on zero.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "core/model/recording.h"

namespace mirel::timediagram {

using model::FilterKind;

inline constexpr int kFilterSections = 4;

// Coefficients per section k = 1..4 (entry 0 unused). E and F only for band pass.
struct FilterDesign {
    FilterKind kind = FilterKind::kLowPass;
    std::array<double, kFilterSections + 1> A{}, B{}, D{}, E{}, F{};
};

FilterDesign DesignLowPass(double cornerHz, double samplePeriod);
FilterDesign DesignHighPass(double cornerHz, double samplePeriod);
FilterDesign DesignBandPass(double lowHz, double highHz, double samplePeriod);

// Runs the cascade over `in` (less `mean` for band and high pass) into `out`.
void RunFilter(const FilterDesign& design, std::span<const float> in, double mean,
               std::span<float> out);

// The design of the recording's filter type and frequencies.
FilterDesign DesignFor(const model::Recording& rec);

// The working signal: the unfiltered samples filtered while FilterOn (the first filter
// keeps the unfiltered ones aside in RawSamples), else the unfiltered samples themselves.
// Throws mirel::Error, with the filter turned off, when there is no memory for the copy.
void UpdateWorkingSignal(model::Recording& rec);

// A message when the recording's filter cannot be built: a frequency that is not a positive
// number, a band whose low frequency is not below its high one, or a frequency at or above
// the Nyquist frequency 1 / (2 SamplePeriod) of the recording.
std::optional<std::string> FilterProblem(const model::Recording& rec);
std::optional<std::string> FilterProblem(FilterKind kind, double lowOrCornerHz, double highHz,
                                         double samplePeriod);

}  // namespace mirel::timediagram
