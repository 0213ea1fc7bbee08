#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "webrtc/sdp/h264_level.h"
#include "webrtc/sdp/offer.h"

namespace tandra::webrtc {
namespace h264_level_test {
namespace {

TEST(H264Level, TheLowestLevelThatHoldsTheEncode) {
    struct Case {
        uint32_t width;
        uint32_t height;
        uint32_t fps;
        uint8_t level;
    };
    const std::vector<Case> cases = {
        {1920, 1080, 30, 40},  // 8160 macroblocks, 244800 a second
        {1280, 720, 30, 31},  {3840, 2160, 60, 52}, {640, 360, 30, 30},   {1280, 720, 60, 32},
        {1920, 1080, 60, 42}, {1920, 1080, 0, 40},  // a frame rate of 0 counts as 1; 8160 per frame
                                                    // is beyond 3.2
        {2560, 1440, 30, 50},                       // 14400 per frame, 432000 a second
        {3840, 2160, 30, 51}, {1, 1, 1, 30},        {7680, 4320, 30, 52},  // beyond every row
        {1281, 721, 30, 32},  // partial macroblocks count whole: 81 x 46 = 3726
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h264_level_for(c.width, c.height, c.fps), c.level)
            << c.width << "x" << c.height << "@" << c.fps;
    }
    EXPECT_EQ(h264_profile_level_id(h264_level_for(1920, 1080, 30)), "4d0028");
    EXPECT_EQ(h264_profile_level_id(h264_level_for(1280, 720, 30)), "4d001f");
}

}  // namespace
}  // namespace h264_level_test
}  // namespace tandra::webrtc
