#include <gtest/gtest.h>

#include "quillet/lib/delivery_watch.h"
#include "tests/link_support.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class SendStatsTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }
};

TEST_F(SendStatsTest, RatesDropsAndTheLibrarysCountersReachTheStatus) {
    auto clock = std::make_shared<ManualClock>();
    LinkShared shared({}, {}, clock);
    DefaultConnector connector;
    auto opened = connector.connect("https://h/p");
    ASSERT_TRUE(opened.has_value());
    {
        fake::Locked library;
        library->published = 40;
        library->dropped = 3;
        library->subscribed = 2;
        library->stats.dropped_after_loss = 1;
        library->stats.dropped_backpressure = 2;
        library->stats.dropped_open = 3;
        library->stats.dropped_write = 4;
    }
    shared.unsent = 5;
    std::optional<RateSample> sample;
    ASSERT_TRUE(refresh_send_stats(shared, opened->session.get(), sample, clock->monotonic_ns()));
    QuilletLinkStatus status = *shared.status.strict();
    EXPECT_EQ(status.send_bps, std::nullopt);  // the first call only takes the sample
    EXPECT_EQ(status.frames_published, 40u);
    EXPECT_EQ(status.active_tracks, 2u);
    EXPECT_EQ(status.frames_dropped, 10u);  // the four loss counters of the library's statistics
    EXPECT_EQ(status.start_dropped, 5u);    // nothing reached the ingest yet: all while starting
    EXPECT_EQ(status.dropped, 0u);

    shared.start_drop_mark = 5;
    shared.unsent = 8;
    clock->advance(1s);
    ASSERT_TRUE(refresh_send_stats(shared, opened->session.get(), sample, clock->monotonic_ns()));
    status = *shared.status.strict();
    EXPECT_EQ(status.send_bps, 0u);
    EXPECT_EQ(status.fps, 0.0);
    EXPECT_EQ(status.start_dropped, 5u);
    EXPECT_EQ(status.dropped, 3u);

    fake::Locked()->counters_gone = true;
    EXPECT_FALSE(refresh_send_stats(shared, opened->session.get(), sample, clock->monotonic_ns()));
    EXPECT_TRUE(refresh_send_stats(shared, nullptr, sample, clock->monotonic_ns()));
}

TEST_F(SendStatsTest, TheStatisticsLineGivesDifferencesSinceTheLastOne) {
    QuilletLinkStatus status;
    status.library_stats = {100, 2, 3, 4, 5, 6, 7, 10240, 20480, 9, 11};
    status.dropped = 12;
    status.start_dropped = 13;
    status.video_frames = 30;
    status.audio_frames = 50;
    PublishStats previous;
    previous.frames_published = 60;
    previous.dropped_write = 9;  // above today's value: never below 0
    EXPECT_EQ(statistics_line(status, previous),
              "[tandra-quillet] send: published +40 lost +15 (backpressure 5, write 0, open 6, "
              "after-loss 4) not-subscribed +2 keyframe-wait +3 tails-in-order +11 queued 10 KiB "
              "(peak 20 KiB) pacer-dropped 12 (+13 while starting) frames-in 80");
    EXPECT_EQ(previous, status.library_stats);
}

TEST_F(SendStatsTest, SilentFramesAreStereoOnlyForAStereoHeader) {
    EXPECT_EQ(silent_opus_frame(opus_head(2)), Bytes({0xFC, 0xFF, 0xFE}));
    EXPECT_EQ(silent_opus_frame(opus_head(1)), Bytes({0xF8, 0xFF, 0xFE}));
    EXPECT_EQ(silent_opus_frame(Bytes{'O', 'p', 'u', 's'}), Bytes({0xF8, 0xFF, 0xFE}));
}

TEST_F(SendStatsTest, TheCatalogIsPostedAgainShortlyAfterTheTracksAreRegistered) {
    LinkRig rig;
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    const auto resends = [] {
        fake::Locked library;
        size_t n = 0;
        for (const fake::Call& call : library->calls) {
            n += call.what == "update_track_meta 1" ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(resends(), 0u);
    rig.clock->advance(150ms);
    ASSERT_TRUE(wait_for([&] { return resends() == 1; }));
    rig.clock->advance(300ms);
    ASSERT_TRUE(wait_for([&] { return resends() == 2; }));
    fake::Locked library;
    for (const fake::Call& call : library->calls) {
        if (call.what == "update_track_meta 1") {
            EXPECT_EQ(call.meta->display_name, "Mic");  // audio track 0's details
        }
    }
}

}  // namespace
}  // namespace tandra::quillet
