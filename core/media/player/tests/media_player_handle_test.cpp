// The handle's own rules, on a player whose short clip has been played to its end: its decode
// thread then only waits for a seek, and the test fills the queues itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

QueuedPicture rgba_picture(double pts) {
    QueuedPicture picture;
    picture.kind = PictureKind::rgba;
    picture.rgba = std::make_shared<const std::vector<uint8_t>>(4 * 2 * 2, uint8_t{7});
    picture.pts = pts;
    picture.width = 2;
    picture.height = 2;
    return picture;
}

AudioChunk chunk_at(double time, double seconds) {
    const auto samples = static_cast<size_t>(std::lround(seconds * 96000));
    return {std::vector<float>(samples, 0.5f), time};
}

class PlayerHandle : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto clip = folder_.path() / "clip.mkv";
        write_test_media(clip, {.frames = 5});
        auto opened = open_media_player(clip.string(), {.clock = &clock_});
        ASSERT_TRUE(opened) << open_failure_text(opened.error());
        player_ = std::move(*opened);
        ASSERT_TRUE(poll_until([&] {
            (void)player_->queue_peek(100);
            (void)player_->pull_audio(100);
            return player_->finished();
        }));
    }

    PlayerShared& shared() { return *player_->shared(); }

    ManualClock clock_{0, 1000s};
    TestFolder folder_;
    std::unique_ptr<MediaPlayer> player_;
};

TEST_F(PlayerHandle, APictureIsDueExactlyAtItsTime) {
    shared().pictures.strict()->push_back(rgba_picture(200));
    const QueuedPicture* before = player_->queue_peek(std::nextafter(200.0, 0.0));
    ASSERT_NE(before, nullptr);
    EXPECT_LT(before->pts, 1);  // still the clip's last picture
    const QueuedPicture* due = player_->queue_peek(200);
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->pts, 200);
    EXPECT_EQ(picture_rgba(*due)->size(), 16u);
    EXPECT_EQ(player_->queue_peek(std::numeric_limits<double>::quiet_NaN())->pts, 200);
}

TEST_F(PlayerHandle, TwoPicturesDueAtOnceLeaveTogetherAndCountAsOneShown) {
    (void)player_->take_stats();
    {
        auto pictures = shared().pictures.strict();
        pictures->push_back(rgba_picture(300));
        pictures->push_back(rgba_picture(300.1));
        pictures->push_back(rgba_picture(302));
    }
    const uint32_t word = shared().wake_word.load();
    EXPECT_EQ(player_->queue_peek(301)->pts, 300.1);
    EXPECT_EQ(shared().pictures.strict()->size(), 1u);
    EXPECT_EQ(shared().wake_word.load(), word + 1);
    EXPECT_EQ(player_->take_stats(), (PlaybackStats{.shown = 1}));
    EXPECT_EQ(player_->take_stats(), PlaybackStats{});
}

TEST_F(PlayerHandle, OnlyAMovedPositionCountsAsMoving) {
    const double shown = shared().shown_position.load();
    const int64_t moved = shared().position_moved_ms.load();
    clock_.advance(5s);
    (void)player_->queue_peek(shown);
    EXPECT_EQ(shared().position_moved_ms.load(), moved);
    (void)player_->queue_peek(shown + 1);
    EXPECT_EQ(shared().position_moved_ms.load(), elapsed_ms(shared()));
    EXPECT_GE(shared().position_moved_ms.load(), 5000);

    player_->seek(0);
    EXPECT_TRUE(std::isnan(shared().shown_position.load()));
    (void)player_->queue_peek(0.5);
    EXPECT_EQ(shared().position_moved_ms.load(), -1);
}

TEST_F(PlayerHandle, WhatIsStillQueuedOrPendingKeepsAFinishedPlayerGoing) {
    EXPECT_TRUE(player_->finished());
    shared().audio.strict()->push_back(chunk_at(400, 0.01));
    EXPECT_FALSE(player_->finished());
    EXPECT_FALSE(player_->pull_audio(400).empty());
    EXPECT_TRUE(player_->finished());
    shared().pictures.strict()->push_back(rgba_picture(401));
    EXPECT_FALSE(player_->finished());
    (void)player_->queue_peek(401);
    EXPECT_TRUE(player_->finished());  // the last picture stays shown

    // Sound flushed out of the filter by a change of speed is handed out first.
    *shared().ended.strict() = false;  // as though more of the file were to come
    player_->set_speed(2);
    shared().audio.strict()->push_back(chunk_at(402, 1));
    const std::vector<float> fast = player_->pull_audio(403);
    player_->set_speed(1);
    *shared().ended.strict() = true;
    EXPECT_FALSE(player_->finished());
    const std::vector<float> rest = player_->pull_audio(404);
    EXPECT_FALSE(rest.empty());
    EXPECT_NEAR(static_cast<double>(fast.size() + rest.size()) / 96000, 0.5, 0.05);
    EXPECT_TRUE(player_->finished());
}

TEST_F(PlayerHandle, SpeedsOutsideTheRangeAreHeldToItAndNonsenseMeansOne) {
    const struct {
        double asked;
        double played;
    } cases[] = {{0.1, 0.25},
                 {10, 4},
                 {0, 1},
                 {-2, 1},
                 {std::numeric_limits<double>::quiet_NaN(), 1},
                 {std::numeric_limits<double>::infinity(), 1},
                 {1.5, 1.5}};
    for (const auto& c : cases) {
        player_->set_speed(2);
        player_->set_speed(c.asked);
        EXPECT_EQ(player_->speed(), c.played) << c.asked;
        EXPECT_EQ(shared().speed.load(), c.played) << c.asked;
    }
}

TEST_F(PlayerHandle, ASeekAfterASeekKeepsOnlyTheNewestPass) {
    const uint64_t before = shared().seek_generation.load();
    player_->seek(0.1);
    player_->seek(0.05);
    EXPECT_EQ(shared().seek_generation.load(), before + 2);
    auto passes = shared().passes.strict();
    ASSERT_EQ(passes->size(), 1u);
    EXPECT_EQ(passes->front().generation, before + 2);
    EXPECT_EQ(passes->front().pass, 0u);
    EXPECT_EQ(passes->front().start, 0);
}

TEST_F(PlayerHandle, SoundRunningDryCountsOnlyWhileThePicturesMove) {
    (void)player_->take_stats();
    shared().at_end_of_file = false;  // as though more of the file were to come
    shared().audio.strict()->push_back(chunk_at(500, 0.05));
    (void)player_->queue_peek(500);
    clock_.advance(10ms);
    (void)player_->queue_peek(500.01);
    EXPECT_FALSE(player_->pull_audio(500.01).empty());
    EXPECT_EQ(player_->take_stats().ran_dry, 0u);  // dry, but not yet 0.1 s past the sound

    (void)player_->queue_peek(500.3);
    EXPECT_TRUE(player_->pull_audio(500.3).empty());
    (void)player_->queue_peek(500.35);
    EXPECT_TRUE(player_->pull_audio(500.35).empty());
    EXPECT_EQ(player_->take_stats().ran_dry, 1u);  // once per fall into starvation

    clock_.advance(100ms);  // the pictures stand still
    EXPECT_TRUE(player_->pull_audio(500.6).empty());
    EXPECT_EQ(player_->take_stats().ran_dry, 0u);
    (void)player_->queue_peek(500.7);
    EXPECT_TRUE(player_->pull_audio(500.7).empty());
    EXPECT_EQ(player_->take_stats().ran_dry, 1u);
}

TEST_F(PlayerHandle, MemoryUseCountsQueuedAndCurrentPicturesAndQueuedSound) {
    const QueuedPicture* current = player_->first_picture();
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->kind, PictureKind::planes);
    const uint64_t current_bytes = planes_picture_bytes(*current->planes);
    EXPECT_EQ(player_->memory_use().pictures, 1u);
    EXPECT_EQ(player_->memory_use().bytes, current_bytes);
    shared().pictures.strict()->push_back(rgba_picture(600));
    shared().audio.strict()->push_back(chunk_at(600, 0.1));
    const MediaMemory use = player_->memory_use();
    EXPECT_EQ(use.pictures, 2u);
    EXPECT_EQ(use.bytes, current_bytes + 16 + 4 * 9600);
}

}  // namespace
}  // namespace tandra
