/*
 * Checks that the demo perfusion signal has 18000 samples that average 120 within 3 and stay
 * between 60 and 180, and that its LDF bytes equal the committed demo.ldf byte for byte.
 */
#include "core/model/demo_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/files/ldf_writer.h"
#include "tests/core/temp_dir.h"

namespace mirel::model {
namespace {

TEST(DemoSignal, LooksLikeARestingPerfusionRecording) {
    const auto s = MakeDemoPerfusion({});
    ASSERT_EQ(s.size(), 18000u);
    double sum = 0;
    for (float v : s) sum += v;
    EXPECT_NEAR(sum / double(s.size()), 120.0, 3.0);
    EXPECT_GT(*std::min_element(s.begin(), s.end()), 60.0f);
    EXPECT_LT(*std::max_element(s.begin(), s.end()), 180.0f);
}

TEST(DemoSignal, CommittedDemoRecordingIsWhatTheGeneratorWrites) {
    const auto s = MakeDemoPerfusion({});
    EXPECT_EQ(files::LdfBytes(1.0f, 0.1f, s),
              test::ReadBytes(std::string(MIREL5_SAMPLES_DIR) + "/demo.ldf"));
}

}  // namespace
}  // namespace mirel::model
