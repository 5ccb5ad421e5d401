/*
 * Builds a pyramid of block minima and maxima over a signal and answers min/max queries over
 * sample ranges from it. Build must run on the same samples later passed to Extremes and Reduce,
 * because the levels are indexed by sample position. Level 0 holds blocks of kBase samples, and
 * each level above pairs the blocks of the one below. Extremes walks a range greedily, taking the
 * largest aligned block that fits and single samples elsewhere. Reduce splits a range into columns
 * and calls Extremes for each.
 */
#include "core/timediagram/envelope.h"

#include <algorithm>
#include <limits>

namespace mirel::timediagram {

void Envelope::Build(std::span<const float> samples) {
    mins_.clear();
    maxs_.clear();
    // Samples after the last full block belong to no block and are read one by one: 100 samples
    // give 6 blocks and 4 leftovers.
    const auto blocks = int64_t(samples.size()) / kBase;
    if (blocks == 0) return;
    std::vector<float> lo(static_cast<size_t>(blocks)), hi(static_cast<size_t>(blocks));
    for (int64_t b = 0; b < blocks; ++b) {
        const auto [mn, mx] =
            std::minmax_element(samples.begin() + b * kBase, samples.begin() + (b + 1) * kBase);
        lo[size_t(b)] = *mn;
        hi[size_t(b)] = *mx;
    }
    mins_.push_back(std::move(lo));
    maxs_.push_back(std::move(hi));
    // Each further level pairs the blocks of the one below.
    while (mins_.back().size() >= 2) {
        const std::vector<float>& pl = mins_.back();
        const std::vector<float>& ph = maxs_.back();
        std::vector<float> nl(pl.size() / 2), nh(ph.size() / 2);
        for (size_t b = 0; b < nl.size(); ++b) {
            nl[b] = std::min(pl[2 * b], pl[2 * b + 1]);
            nh[b] = std::max(ph[2 * b], ph[2 * b + 1]);
        }
        mins_.push_back(std::move(nl));
        maxs_.push_back(std::move(nh));
    }
}

Envelope::Column Envelope::Extremes(std::span<const float> samples, int64_t begin,
                                    int64_t end) const {
    // An empty range returns these starting values unchanged; Reduce never asks for one.
    Column c{begin, std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    int64_t i = begin;
    while (i < end) {
        // The largest whole block that starts at i and ends by `end`; a single sample else.
        int level = -1;
        int64_t size = kBase;
        // For i = 32, end = 100 and three levels: i fits levels 0 and 1, but 32 % 64 ≠ 0 stops the
        // loop, so the 32-sample block at index 1 of level 1 is used.
        while (i % size == 0 && i + size <= end && level + 1 < int(mins_.size())) {
            ++level;
            size *= 2;
        }
        if (level < 0) {
            c.min = std::min(c.min, samples[size_t(i)]);
            c.max = std::max(c.max, samples[size_t(i)]);
            ++i;
            continue;
        }
        const int64_t block = kBase << level;
        c.min = std::min(c.min, mins_[size_t(level)][size_t(i / block)]);
        c.max = std::max(c.max, maxs_[size_t(level)][size_t(i / block)]);
        i += block;
    }
    return c;
}

std::vector<Envelope::Column> Envelope::Reduce(std::span<const float> samples, int64_t first,
                                               int64_t last, int columns) const {
    std::vector<Column> out;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, int64_t(samples.size()) - 1);
    if (last < first || columns < 1) return out;
    const int64_t count = last - first + 1;
    // Capping the columns at the sample count keeps every column non-empty.
    const int64_t used = std::min<int64_t>(columns, count);
    out.reserve(size_t(used));
    for (int64_t c = 0; c < used; ++c) {
        // For 10 samples in 3 columns the bounds are 0, 3, 6 and 10, so the columns hold 3, 3 and
        // 4 samples.
        const int64_t begin = first + count * c / used;
        const int64_t end = first + count * (c + 1) / used;
        out.push_back(Extremes(samples, begin, end));
    }
    return out;
}

}  // namespace mirel::timediagram
