#pragma once
// Turning time-stamped samples into a recording's uniform time base, and filling cells that
// hold no number.

#include <cstdint>
#include <string>
#include <vector>

namespace mirel::files {

// Seconds per unit of time ("s", "sec", "ms", "us", "µs", "min", "h"); 0 for any other text.
double SecondsPerUnit(const std::string& unit);

// How the steps of a time vector look.
struct TimeSteps {
    double step = 0.0;     // the interval of the uniform grid, s
    bool uniform = false;  // every step within 0.1 % of the median step
    int64_t gaps = 0;      // steps of 1.5 median steps or more (missing samples)
};

// Examines the times. Throws DecodeError when there are fewer than two, when one is not
// finite or when they do not increase (naming the position, counted from 1).
TimeSteps ExamineTimes(const std::vector<double>& times);

// The values at times t0, t0 + step, ... up to the last time, linearly interpolated.
std::vector<float> ResampleUniform(const std::vector<double>& times,
                                   const std::vector<float>& values, double step);

struct StagedRecording;

// Fills `out` with a channel's values (taken over, `values` is left empty): NaN values bridged,
// then placed on the uniform grid of `times` (resampled when the steps are not uniform) or, without
// times, `rate` Hz apart. Adds a note for bridged cells and for resampling. Throws DecodeError as
// above.
void StageSeries(std::vector<float>& values, const std::vector<double>* times, double rate,
                 StagedRecording& out);

// Replaces NaN values by linear interpolation between their neighbours (the nearest value
// at either end). Returns the number replaced. Throws DecodeError when none is a number.
int64_t BridgeMissing(std::vector<float>& values);

// The sentence a dialog or status bar shows for the steps, e.g. "The time steps are not
// uniform: resampled at 0.066 s, 24 gaps bridged."
std::string DescribeSteps(const TimeSteps& steps);

}  // namespace mirel::files
