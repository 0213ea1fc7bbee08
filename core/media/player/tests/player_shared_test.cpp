// The stutter report of a player's shared block, on a clock of the test's.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/clock.h"
#include "media/player/player_shared.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

class UnevenPlayback : public ::testing::Test {
  protected:
    void at(std::chrono::milliseconds since_open, UnevenKind kind) {
        clock_.set_monotonic_ns(opened_ + since_open);
        record_uneven_event(shared_, kind);
    }

    const std::chrono::nanoseconds opened_ = 1000s;
    ManualClock clock_{0, opened_};
    PlayerShared shared_{"clip.mkv", clock_};
};

TEST_F(UnevenPlayback, SixStuttersInTenSecondsMakeOneReport) {
    ::testing::internal::CaptureStderr();
    for (int n = 0; n < 5; ++n) {
        at(n * 1s, UnevenKind::picture_late);
    }
    EXPECT_EQ(read_playback_counters(shared_).uneven_reports, 0u);
    at(6s, UnevenKind::sound_ran_dry);
    EXPECT_EQ(read_playback_counters(shared_).uneven_reports, 1u);
    at(7s, UnevenKind::sound_ran_dry);
    at(15s, UnevenKind::picture_late);  // 9 s after the report
    EXPECT_EQ(read_playback_counters(shared_).uneven_reports, 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "media: \"clip.mkv\": playing unevenly: 5 pictures late and the sound ran dry 1 "
              "times in the last 10 s\n");
}

TEST_F(UnevenPlayback, AStutterExactlyTenSecondsOldStillCounts) {
    ::testing::internal::CaptureStderr();
    for (int n = 0; n < 5; ++n) {
        at(n * 1ms, UnevenKind::sound_ran_dry);
    }
    at(10s, UnevenKind::picture_late);  // the first is exactly 10 s old
    EXPECT_EQ(read_playback_counters(shared_).uneven_reports, 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "media: \"clip.mkv\": playing unevenly: 1 pictures late and the sound ran dry 5 "
              "times in the last 10 s\n");
}

TEST_F(UnevenPlayback, AClockThatReadsEarlierThanTheOpenCountsAsNoTime) {
    clock_.set_monotonic_ns(opened_ - 5s);
    EXPECT_EQ(elapsed_ms(shared_), 0);
    EXPECT_EQ(elapsed_s(shared_), 0);
}

TEST(PlayerFileName, IsThePathsLastPartWithBadBytesReplaced) {
    EXPECT_EQ(player_file_name("/videos/clip.mkv"), "clip.mkv");
    EXPECT_EQ(player_file_name("/videos/"), "");
    EXPECT_EQ(player_file_name("/videos/a\xff.mkv"), "a\xEF\xBF\xBD.mkv");
}

}  // namespace
}  // namespace tandra
