#pragma once
// A channel as the protocol measures read it: its samples, which of them are included (not in
// an excluded stretch), and their moving mean for peaks and nadirs. Sample k stands at
// (k + 1) dt; a stretch [start, end) holds the samples whose times lie in it. A stretch's
// moving mean takes its own included samples only: the window is cut at the stretch's ends,
// so a response is not lifted by the next one. Nothing is computed over the whole channel:
// each query reads its stretch alone.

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

// A stretch thinned for a chart: every step-th sample's time and moving mean, with the
// smallest and largest included sample of its step (NaN where none is included).
struct ThinnedStretch {
    std::vector<double> times, means, lows, highs;
};

class ProtocolSignal {
public:
    // `included`: the spans not excluded (model::IncludedSpans over the whole channel);
    // `smoothSeconds`: the moving mean's length.
    ProtocolSignal(std::span<const float> values, double dt,
                   const std::vector<model::SampleSpan>& included, double smoothSeconds);

    double Dt() const { return dt_; }
    int64_t SmoothWidth() const { return smoothWidth_; }

    // The samples whose times lie in [start, end); Count() 0 when none.
    model::SampleSpan Samples(double start, double end) const;
    // The included raw samples of [start, end).
    Level LevelOf(double start, double end) const;
    // The largest and smallest moving mean of [start, end) (the window cut at its ends); the
    // first when several are equal.
    Extreme Maximum(double start, double end) const;
    Extreme Minimum(double start, double end) const;
    // The integral of (x - level) over the included samples of [start, end), x·s.
    double AreaAbove(double level, double start, double end) const;
    // Samples first..last thinned to every step-th one.
    ThinnedStretch Thin(int64_t first, int64_t last, int64_t step) const;

private:
    bool Included(int64_t k) const { return included_.empty() || included_[size_t(k)] != 0; }
    // The moving means of the samples of `span` (NaN at excluded ones), the window cut at the
    // span's ends.
    std::vector<double> MovingMeans(model::SampleSpan span) const;
    template <class Better>
    Extreme Extremum(double start, double end, Better better) const;

    std::span<const float> values_;
    double dt_;
    std::vector<uint8_t> included_;  // empty: every sample is included
    int64_t smoothWidth_;
};

}  // namespace mirel::protocol
