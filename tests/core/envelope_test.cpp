/*
 * Checks Envelope::Reduce against a direct scan of noisy samples. A column covers samples from its
 * own first index up to the next column's first, or up to the range's last for the final column,
 * and its min and max must equal those samples' extremes.
 */
#include "core/timediagram/envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace mirel::timediagram {
namespace {

TEST(Envelope, ColumnsHoldTheExtremesOfTheirSamples) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 10.0f);
    std::vector<float> signal(100003);
    for (float& v : signal) v = noise(random);
    Envelope envelope;
    envelope.Build(signal);
    struct Case {
        int64_t first, last;
        int columns;
    };
    // Aligned and unaligned stretches, fewer samples than columns, the very end.
    const Case cases[] = {{0, 100002, 800},   {17, 99999, 733}, {5000, 5100, 40},
                          {99000, 100002, 3}, {3, 9, 50},       {0, 100002, 1}};
    for (const Case& c : cases) {
        const auto columns = envelope.Reduce(signal, c.first, c.last, c.columns);
        // With fewer samples than columns there is one column per sample: 3..9 asks for 50 and
        // gets 7.
        ASSERT_EQ(int64_t(columns.size()), std::min<int64_t>(c.columns, c.last - c.first + 1));
        for (size_t k = 0; k < columns.size(); ++k) {
            const int64_t begin = columns[k].first;
            const int64_t end = k + 1 < columns.size() ? columns[k + 1].first : c.last + 1;
            const auto [lo, hi] = std::minmax_element(signal.begin() + begin, signal.begin() + end);
            EXPECT_EQ(columns[k].min, *lo) << c.first << " " << k;
            EXPECT_EQ(columns[k].max, *hi) << c.first << " " << k;
        }
        EXPECT_EQ(columns.front().first, c.first);
    }
    // A range whose last index lies before its first gives no columns.
    EXPECT_TRUE(envelope.Reduce(signal, 10, 5, 100).empty());
}

}  // namespace
}  // namespace mirel::timediagram
