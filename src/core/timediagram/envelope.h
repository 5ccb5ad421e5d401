#pragma once
// The minima and maxima of a signal over blocks of doubling size (16, 32, 64 ... samples),
// built once per load or filter change, so that any stretch of the signal reduces to a
// minimum and a maximum per screen column in time that follows the columns, not the
// samples. A recording of 100,000,000 samples is drawn from a few thousand points.

#include <cstdint>
#include <span>
#include <vector>

namespace mirel::timediagram {

class Envelope {
public:
    struct Column {
        int64_t first = 0;  // the column's first sample
        float min = 0, max = 0;
    };

    // Takes the block extremes of `samples` (about a quarter of their size again).
    void Build(std::span<const float> samples);

    // Samples first..last (inclusive) of the signal the envelope was built from, in
    // `columns` columns of (nearly) equal sample counts, each with its extremes.
    std::vector<Column> Reduce(std::span<const float> samples, int64_t first, int64_t last,
                               int columns) const;

    // The extremes of samples [begin, end).
    Column Extremes(std::span<const float> samples, int64_t begin, int64_t end) const;

private:
    static constexpr int64_t kBase = 16;           // samples per block of the first level
    std::vector<std::vector<float>> mins_, maxs_;  // level k: blocks of kBase << k samples
};

}  // namespace mirel::timediagram
