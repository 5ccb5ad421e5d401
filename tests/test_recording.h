#pragma once
// Recordings and band settings the tests and benchmarks build by hand: samples as a load
// leaves them, the analysis range the whole recording.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/config/settings.h"
#include "core/model/recording.h"

namespace mirel::test {

inline std::unique_ptr<model::Recording> MakeRecording(
    std::span<const float> samples, float period, const std::string& file = "/data/fixture.ldf",
    int segmentLength = 60) {
    auto rec = std::make_unique<model::Recording>();
    rec->FileName = file;
    rec->BeginLoad();
    rec->Samples.assign(samples.begin(), samples.end());
    rec->SampleCount = int32_t(samples.size());
    rec->SamplePeriod = period;
    rec->SegmentLength = segmentLength;
    rec->CompleteLoad();
    rec->UpdateAnalysisRange();
    return rec;
}

// n samples value(i) at `period`.
template <class Value>
std::unique_ptr<model::Recording> MakeRecording(int32_t n, float period, Value value,
                                                const std::string& file = "/data/fixture.ldf") {
    std::vector<float> samples(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) samples[size_t(i)] = float(value(i));
    return MakeRecording(samples, period, file);
}

// No band enabled, every limit 0.
inline config::BandSettings NoBands() {
    config::BandSettings b;
    b.ulfEnabled = b.vlfEnabled = b.lfEnabled = b.hfEnabled = b.vhfEnabled = false;
    b.ulfLow = b.ulfHigh = b.vlfLow = b.vlfHigh = b.lfLow = b.lfHigh = 0;
    b.hfLow = b.hfHigh = b.vhfLow = b.vhfHigh = b.nuLowLimit = 0;
    return b;
}

// VLF 0.003-0.04, LF 0.04-0.15 and HF 0.15-0.4 Hz enabled, normalized units from 0.003 Hz.
inline config::BandSettings StandardBands() {
    config::BandSettings b = NoBands();
    b.vlfLow = 0.003, b.vlfHigh = 0.04, b.vlfEnabled = true;
    b.lfLow = 0.04, b.lfHigh = 0.15, b.lfEnabled = true;
    b.hfLow = 0.15, b.hfHigh = 0.4, b.hfEnabled = true;
    b.nuLowLimit = 0.003;
    return b;
}

}  // namespace mirel::test
