#include "output/picture_encode/reopen_window.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

const std::chrono::steady_clock::time_point start{std::chrono::hours(2)};

TEST(ReopenWindow, ThreeReopensWithinAMinuteThenAgainOnceTheFirstIsOld) {
    ReopenWindow window;
    for (int at : {0, 10, 20}) {
        ASSERT_TRUE(window.allowed("h264_nvenc", start + seconds(at)));
        window.note(start + seconds(at));
    }
    EXPECT_FALSE(window.allowed("h264_nvenc", start + seconds(30)));
    EXPECT_FALSE(window.allowed("h264_nvenc", start + seconds(60)));  // exactly 60 s still counts
    EXPECT_TRUE(window.allowed("h264_nvenc", start + seconds(60) + nanoseconds(1)));
    EXPECT_EQ(window.times.size(), 2u);
}

TEST(ReopenWindow, TheSoftwareEncoderIsNeverReopened) {
    ReopenWindow window;
    EXPECT_FALSE(window.allowed("x264", start));
    EXPECT_FALSE(window.allowed("libx264", start + milliseconds(500)));
    EXPECT_TRUE(window.allowed("h264_vaapi", start));
}

}  // namespace
}  // namespace tandra::output
