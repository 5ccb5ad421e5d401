#pragma once
// A channel as the protocol measures read it: its samples, which of them are included (not in
// an excluded stretch), and their moving mean for peaks and nadirs. Sample k stands at
// (k + 1) dt; a stretch [start, end) holds the samples whose times lie in it. A stretch's
// moving mean takes its own included samples only: the window is cut at the stretch's ends,
// so a response is not lifted by the next one.

#include <cstdint>
#include <span>
#include <vector>

#include "core/model/events.h"

namespace mirel::protocol {

// A value and the time it was reached, s; NaN both when the stretch holds no sample.
struct Extreme {
    double value = 0, time = 0;
};

// The mean and SD of a stretch's included samples and their count.
struct Level {
    double mean = 0, sd = 0;
    int64_t count = 0;
};

class ProtocolSignal {
public:
    // `included`: the spans not excluded (model::IncludedSpans over the whole channel);
    // `smoothSeconds`: the moving mean's length.
    ProtocolSignal(std::span<const float> values, double dt,
                   const std::vector<model::SampleSpan>& included, double smoothSeconds);

    double Dt() const { return dt_; }
    double Duration() const { return double(values_.size()) * dt_; }
    int64_t SmoothWidth() const { return smoothWidth_; }
    // The moving mean over the whole channel (NaN at excluded samples), for pictures.
    std::span<const double> Smoothed() const { return smoothed_; }

    // The samples whose times lie in [start, end); Count() 0 when none.
    model::SampleSpan Samples(double start, double end) const;
    // The included raw samples of [start, end).
    Level LevelOf(double start, double end) const;
    // The largest and smallest moving mean of [start, end) (the window cut at its ends); the
    // first when several are equal.
    Extreme Maximum(double start, double end) const;
    Extreme Minimum(double start, double end) const;
    // The largest and smallest included raw sample of [start, end).
    Extreme RawMaximum(double start, double end) const;
    Extreme RawMinimum(double start, double end) const;
    // The integral of (x - level) over the included samples of [start, end), x·s.
    double AreaAbove(double level, double start, double end) const;

private:
    template <class Better>
    Extreme Extremum(double start, double end, bool raw, Better better) const;

    std::span<const float> values_;
    double dt_;
    std::vector<uint8_t> included_;
    int64_t smoothWidth_;
    std::vector<double> smoothed_;
    std::vector<double> sums_;     // of the included samples before k
    std::vector<int64_t> counts_;  // included samples before k
};

}  // namespace mirel::protocol
