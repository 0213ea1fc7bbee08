#include "output/encode_loop/picture_timing.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

struct WholeCase {
    uint64_t bytes;
    bool cards;
    bool nv12;
    uint32_t width, height;
    bool whole;
};

class PictureIsWhole : public testing::TestWithParam<WholeCase> {};

TEST_P(PictureIsWhole, ChecksTheBytesAgainstTheSize) {
    const WholeCase& c = GetParam();
    EXPECT_EQ(picture_is_whole(c.bytes, c.cards, c.nv12, c.width, c.height), c.whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureIsWhole,
    testing::Values(WholeCase{1920 * 1080 * 4, false, false, 1920, 1080, true},
                    WholeCase{1920 * 1080 * 4 - 1, false, false, 1920, 1080, false},
                    WholeCase{1920 * 1080 * 3 / 2, false, true, 1920, 1080, true},
                    WholeCase{1921 * 1080 * 3 / 2 + 10, false, true, 1921, 1080, false},  // odd width
                    WholeCase{0, true, false, 1920, 1080, true},    // on the card only
                    WholeCase{0, false, false, 1920, 1080, false},  // nothing at all
                    // 65536 x 65536 x 4 wraps to 0 in 32 bits; a 16-byte buffer must not pass.
                    WholeCase{16, false, false, 65536, 65536, false}));

TEST(VideoEpoch, LiesIndexFramesBeforeTheFirstPicture) {
    const LoopClock::time_point made{std::chrono::hours(1)};
    EXPECT_EQ(video_epoch_of(made, 30, 30, 1), made - std::chrono::seconds(1));
    EXPECT_EQ(video_epoch_of(made, 0, 30, 1), made);
    // A numerator below 2 counts as 1: index seconds back.
    EXPECT_EQ(video_epoch_of(made, 5, 0, 1), made - std::chrono::seconds(5));
    // Only the index's low 32 bits count.
    EXPECT_EQ(video_epoch_of(made, (uint64_t{1} << 32) + 60, 30, 1), made - std::chrono::seconds(2));
}

TEST(VideoEpoch, NeverBeforeTheClocksOrigin) {
    const LoopClock::time_point made{std::chrono::seconds(1)};
    EXPECT_EQ(video_epoch_of(made, 300, 30, 1), made);
}

}  // namespace
}  // namespace tandra::output
