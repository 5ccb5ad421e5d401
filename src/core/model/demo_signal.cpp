#include "core/model/demo_signal.h"

#include <cmath>
#include <numbers>
#include <random>

namespace mirel::model {

namespace {

// One flowmotion rhythm: frequency (Hz), amplitude (PU) and a slow amplitude modulation.
struct Rhythm {
    double hz;
    double amplitude;
    double modulationHz;
    double phase;
};

constexpr Rhythm kRhythms[] = {
    {0.01, 7.0, 0.0011, 0.3},  // endothelial
    {0.04, 5.0, 0.0023, 1.1},  // neurogenic
    {0.10, 9.0, 0.0031, 2.0},  // myogenic (vasomotion)
    {0.30, 3.5, 0.0017, 0.7},  // respiratory
    {1.00, 6.0, 0.0029, 2.6},  // cardiac
};

// Gaussian numbers from the engine's raw output (Box-Muller), so that the demo file is
// the same with every standard library.
class Gauss {
public:
    explicit Gauss(uint32_t seed) : engine_(seed) {}
    double Next() {
        const double u1 = (double(engine_()) + 1.0) / 4294967296.0;
        const double u2 = double(engine_()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937 engine_;
};

}  // namespace

std::vector<float> MakeDemoPerfusion(const DemoSignalParams& params) {
    const double dt = params.samplePeriod;
    const auto n = static_cast<size_t>(std::llround(params.durationSeconds / dt));
    std::vector<float> samples(n);
    Gauss gauss(params.seed);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    double pink = 0.0;  // slowly wandering component (first-order low-pass of noise)
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i + 1) * dt;
        double v = params.meanPU + 4.0 * std::sin(kTwoPi * t / params.durationSeconds);
        for (const Rhythm& r : kRhythms) {
            const double envelope = 1.0 + 0.35 * std::sin(kTwoPi * r.modulationHz * t + r.phase);
            v += r.amplitude * envelope * std::sin(kTwoPi * r.hz * t + r.phase);
        }
        pink = 0.995 * pink + 0.1 * gauss.Next();
        v += pink + params.noisePU * gauss.Next();
        samples[i] = static_cast<float>(v);
    }
    return samples;
}

}  // namespace mirel::model
