#include <gtest/gtest.h>

#include "output/encode_setup/encode_settings.h"

namespace tandra::output {
namespace {

struct TimingCase {
    uint32_t num, den, keyint;
    uint64_t keyframe_frames;
    double keyframe_seconds;
    uint64_t gap_limit;
    int64_t frame_interval_ns;
};

class EncodeTimingTable : public testing::TestWithParam<TimingCase> {};

TEST_P(EncodeTimingTable, FollowsTheFrameRateAndKeyframeInterval) {
    const TimingCase& c = GetParam();
    EncodeSettings settings;
    settings.fps_num = c.num;
    settings.fps_den = c.den;
    settings.keyint_seconds = c.keyint;
    const EncodeTiming timing = encode_timing(settings);
    EXPECT_EQ(timing.keyframe_frames, c.keyframe_frames);
    EXPECT_DOUBLE_EQ(timing.keyframe_seconds, c.keyframe_seconds);
    EXPECT_EQ(timing.gap_limit, c.gap_limit);
    EXPECT_EQ(timing.frame_interval.count(), c.frame_interval_ns);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, EncodeTimingTable,
    testing::Values(TimingCase{30, 1, 2, 60, 2.0, 2, 33'333'333},
                    TimingCase{60000, 1001, 2, 119, 119 * 1001.0 / 60000, 2, 16'683'333},
                    TimingCase{30000, 1001, 2, 59, 59 * 1001.0 / 30000, 2, 33'366'666},
                    TimingCase{61, 1, 1, 61, 1.0, 3, 16'393'442},
                    TimingCase{90, 1, 1, 90, 1.0, 3, 11'111'111},
                    TimingCase{120, 1, 1, 120, 1.0, 4, 8'333'333},
                    // A keyframe interval of 0 counts as 1 second, a 0 rate as 1.
                    TimingCase{30, 1, 0, 30, 1.0, 2, 33'333'333},
                    TimingCase{0, 0, 0, 1, 1.0, 2, 1'000'000'000},
                    // The largest 32-bit rate does not wrap.
                    TimingCase{4'294'967'295u, 1, 4'294'967'295u, 4'294'967'295ull * 4'294'967'295ull,
                               4'294'967'295.0, 143'165'577, 0}));

}  // namespace
}  // namespace tandra::output
