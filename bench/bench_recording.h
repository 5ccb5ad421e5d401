#pragma once
// The recording the benchmarks run on: as many samples as the largest recording of old.

#include <cstdint>

#include "core/model/recording.h"

namespace mirel::bench {

inline constexpr int32_t kBenchSamples = 1000001;

// n samples at 0.01 s from value(i), as a load leaves them.
template <class Value>
void FillRecording(model::Recording& rec, Value value, int32_t n = kBenchSamples) {
    rec.BeginLoad();
    rec.Samples.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) rec.Samples[size_t(i)] = value(i);
    rec.SampleCount = n;
    rec.SamplePeriod = 0.01f;
    rec.CompleteLoad();
}

}  // namespace mirel::bench
