#pragma once
// A synthetic laser-Doppler perfusion signal for the demo recording: a resting level with
// the flowmotion rhythms (endothelial, neurogenic, myogenic, respiratory, cardiac), a slow
// drift and measurement noise. The same parameters always give the same samples.

#include <cstdint>
#include <vector>

namespace mirel::model {

struct DemoSignalParams {
    double durationSeconds = 1800.0;
    float samplePeriod = 0.1f;
    double meanPU = 120.0;
    double noisePU = 2.5;  // standard deviation of the white noise
    uint32_t seed = 5;
};

std::vector<float> MakeDemoPerfusion(const DemoSignalParams& params);

}  // namespace mirel::model
