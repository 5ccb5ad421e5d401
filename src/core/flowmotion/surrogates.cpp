#include "core/flowmotion/surrogates.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numeric>
#include <utility>

#include "core/spectral/fft_plans.h"

namespace mirel::flowmotion {

uint64_t SplitMix64::Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t SplitMix64::Below(uint64_t n) {
    // Rejects the top values that would make some remainders more likely.
    const uint64_t limit = ~uint64_t(0) - (~uint64_t(0) % n);
    for (;;) {
        const uint64_t v = Next();
        if (v < limit) return v % n;
    }
}

namespace {

// `order` gets the positions of `values` from the smallest value to the largest, equal values
// in position order: a stable LSD radix sort of the values' bits mapped to unsigned keys of
// the same order, 11 bits a pass (n log n comparisons cost far more at these lengths).
void RankOrder(std::span<const double> values, std::vector<uint32_t>& order,
               std::vector<uint64_t>& keys, std::vector<uint32_t>& scratch) {
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        // Negative values: every bit flipped; others: the sign bit set.
        keys[i] = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
        order[i] = uint32_t(i);
    }
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    std::vector<uint32_t> counts(kBuckets);
    for (int shift = 0; shift < 64; shift += kBits) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (size_t i = 0; i < n; ++i) ++counts[(keys[order[i]] >> shift) & (kBuckets - 1)];
        uint32_t total = 0;
        for (uint32_t& c : counts) total += std::exchange(c, total);
        for (size_t i = 0; i < n; ++i)
            scratch[counts[(keys[order[i]] >> shift) & (kBuckets - 1)]++] = order[i];
        std::swap(order, scratch);
    }
}

}  // namespace

IaaftGenerator::IaaftGenerator(std::span<const double> signal, int maxIterations)
    : sorted_(signal.begin(), signal.end()), maxIterations_(maxIterations) {
    std::sort(sorted_.begin(), sorted_.end());
    const auto n = int32_t(signal.size());
    spectral::RealFftBuffers fft(n);
    std::copy(signal.begin(), signal.end(), fft.In().begin());
    fft.Run();
    for (const std::complex<double>& line : fft.Out()) amplitudes_.push_back(std::abs(line));
}

Surrogate IaaftGenerator::Make(uint64_t seed, uint64_t index) const {
    const size_t n = sorted_.size();
    Surrogate s;
    s.values = sorted_;
    // The surrogate's own stream: its seed mixed with its number.
    SplitMix64 random(SplitMix64(seed ^ (0x632be59bd9b4e019ULL * (index + 1))).Next());
    for (size_t i = n; i > 1; --i) std::swap(s.values[i - 1], s.values[random.Below(i)]);
    if (n < 2) return s;

    spectral::RealFftBuffers forward{int32_t(n)};
    spectral::RealInverseFftBuffers inverse{int32_t(n)};
    std::vector<uint32_t> order(n), previous(n), scratch(n);
    std::vector<uint64_t> keys(n);
    for (s.iterations = 1; s.iterations <= maxIterations_; ++s.iterations) {
        std::copy(s.values.begin(), s.values.end(), forward.In().begin());
        forward.Run();
        const auto lines = forward.Out();
        auto target = inverse.In();
        for (size_t k = 0; k < lines.size(); ++k) {
            const double a = std::abs(lines[k]);
            target[k] =
                a > 0 ? lines[k] * (amplitudes_[k] / a) : std::complex<double>(amplitudes_[k]);
        }
        inverse.Run();
        const auto shaped = inverse.Out();
        // The values in the ranks of the shaped series (ties in time order).
        RankOrder(shaped, order, keys, scratch);
        for (size_t r = 0; r < n; ++r) s.values[order[r]] = sorted_[r];
        if (s.iterations > 1 && order == previous) {
            s.converged = true;
            break;
        }
        std::swap(order, previous);
    }
    s.iterations = std::min(s.iterations, maxIterations_);
    return s;
}

}  // namespace mirel::flowmotion
