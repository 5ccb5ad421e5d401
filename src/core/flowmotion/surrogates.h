#pragma once
// Surrogates of a signal by the iterative amplitude-adjusted Fourier transform (IAAFT): series
// with exactly the signal's values (its amplitude distribution) and, nearly, its power
// spectrum, but random phases; the null hypothesis of the coherence test. A surrogate is a
// function of the signal, the seed and its number alone, the same on every machine and with
// any number of threads.

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::flowmotion {

// SplitMix64: a small generator whose sequence is fixed by its seed on every platform (the
// standard library's distributions are not).
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in 0..n-1 (n > 0), without modulo bias.
    uint64_t Below(uint64_t n);

private:
    uint64_t state_;
};

struct Surrogate {
    std::vector<double> values;
    int iterations = 0;      // the amplitude-and-rank steps made
    bool converged = false;  // the ranks stopped changing before the limit
};

class IaaftGenerator {
public:
    // Holds the signal's sorted values and the amplitudes of its spectrum.
    explicit IaaftGenerator(std::span<const double> signal, int maxIterations = 100);

    // Surrogate `index` of the seed: a random shuffle of the values, then, until the ranks stop
    // changing or the limit: the spectrum's amplitudes put back under the series' phases, and
    // the values put back in the ranks of the result. Thread-safe.
    Surrogate Make(uint64_t seed, uint64_t index) const;

private:
    std::vector<double> sorted_;
    std::vector<double> amplitudes_;  // |FFT| of lines 0..n/2
    int maxIterations_;
};

}  // namespace mirel::flowmotion
