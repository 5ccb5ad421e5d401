#pragma once
// Mean arterial pressure from a continuous arterial pressure channel: its beats found from
// the systolic upstrokes, each beat's mean pressure at the beat's centre, and between the
// centres a straight line (the first and last means held beyond them).

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::derived {

struct BeatMeans {
    std::vector<int64_t> onsets;  // the sample of each beat's foot, ascending
    std::vector<double> centres;  // s, on the channel's time axis (sample k at (k + 1) dt)
    std::vector<double> means;    // the mean pressure over each beat
};

// The beats of `pressure` (sample i at (i + 1) dt): an upstroke is where the smoothed slope
// rises through 40 % of its 98th percentile, at least 0.25 s after the one before; the beat
// starts at its foot, where the tangent at the upstroke's steepest point meets the lowest
// pressure of the 0.3 s before it, and ends where the next one starts.
// Throws Error when fewer than two beats are found.
BeatMeans MeanPressureOfBeats(std::span<const float> pressure, double dt);

// The mean arterial pressure at the times (j + 1) gridDt, j from 0 to count - 1.
std::vector<float> MeanPressureOnGrid(const BeatMeans& beats, double gridDt, int64_t count);

}  // namespace mirel::derived
