#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "render/sources/media_commands/media_commands.h"

namespace tandra::render {
namespace {

using Tag = MediaCommandTag;

PlaylistSwitch item_switch(uint64_t index) {
    return {index, false, {}};
}

struct Media {
    MediaPlayback playback;
    std::vector<double> seeks;
    int drops = 0;

    MediaPorts ports() {
        MediaPorts p;
        p.seek = [this](double s) { seeks.push_back(s); };
        p.drop_media = [this] { ++drops; };
        p.shuffle_order = [](size_t n) {
            std::vector<uint64_t> order;
            for (size_t i = n; i > 0; --i) {
                order.push_back(i - 1);  // reversed: easy to tell
            }
            return order;
        };
        return p;
    }
    void apply(std::vector<MediaCommand> commands, int64_t now_ms) {
        apply_media_commands(playback, commands, now_ms, ports());
    }
};

Media playing(double length_s, size_t items = 1) {
    Media m;
    m.playback.clock = MediaClock::running_with_length;
    m.playback.length_s = length_s;
    m.playback.base_ms = 1000;
    for (size_t i = 0; i < items; ++i) {
        m.playback.playlist.push_back("clip" + std::to_string(i) + ".mp4");
    }
    return m;
}

TEST(MediaCommands, PlayPauseAndToggleMoveTheClockByThePause) {
    Media m = playing(10);
    m.apply({{Tag::pause}}, 3000);
    EXPECT_EQ(m.playback.paused_at_ms, 3000);
    m.apply({{Tag::play}}, 5000);
    EXPECT_FALSE(m.playback.paused_at_ms);
    EXPECT_EQ(m.playback.base_ms, 3000);  // two seconds later, at the same position
    m.apply({{Tag::toggle}}, 6000);
    EXPECT_EQ(m.playback.paused_at_ms, 6000);
    m.apply({{Tag::toggle}}, 6500);
    EXPECT_EQ(m.playback.base_ms, 3500);

    // An ended media ignores pause; play restarts it.
    m.playback.decoder_ended = true;
    m.apply({{Tag::pause}}, 7000);
    EXPECT_FALSE(m.playback.paused_at_ms);
    m.apply({{Tag::play}}, 8000);
    EXPECT_EQ(m.seeks, (std::vector<double>{0}));
    EXPECT_EQ(m.playback.base_ms, 8000);
    EXPECT_EQ(m.playback.position_hint, -1);
}

TEST(MediaCommands, StopDropsTheMediaAndPlayAfterItOnlyClearsTheMark) {
    Media m = playing(10, 2);
    m.playback.pending_switch = item_switch(1);
    m.apply({{Tag::stop}}, 2000);
    EXPECT_EQ(m.playback.clock, MediaClock::none);
    EXPECT_TRUE(m.playback.stopped);
    EXPECT_FALSE(m.playback.pending_switch);
    EXPECT_TRUE(m.playback.playlist.empty());
    EXPECT_EQ(m.drops, 1);
    m.apply({{Tag::play}}, 3000);
    EXPECT_FALSE(m.playback.stopped);
    EXPECT_EQ(m.playback.clock, MediaClock::none);  // the composition starts it again
    EXPECT_TRUE(m.seeks.empty());
}

TEST(MediaCommands, PreviousGoesBackOrRestartsByThePositionInTheItem) {
    struct Case {
        const char* name;
        uint64_t item;
        int64_t into_ms;
        std::optional<PlaylistSwitch> pending;
        std::vector<double> seeks;
    };
    const Case cases[] = {
        {"2 s into the second item: the first", 1, 2000, item_switch(0), {}},
        {"4 s into the second item: its start", 1, 4000, std::nullopt, {0}},
        {"on the first item: a restart", 0, 2000, std::nullopt, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Media m = playing(60, 3);
        m.playback.item = c.item;
        m.apply({{Tag::previous}}, 1000 + c.into_ms);
        EXPECT_EQ(m.playback.pending_switch, c.pending);
        EXPECT_EQ(m.seeks, c.seeks);
    }
    // The position while paused is the pause's.
    Media paused = playing(60, 3);
    paused.playback.item = 1;
    paused.playback.paused_at_ms = 2000;  // 1 s in
    paused.apply({{Tag::previous}}, 60'000);
    EXPECT_EQ(paused.playback.pending_switch, item_switch(0));
}

TEST(MediaCommands, NextPreviousAndJumpWaitForAPendingSwitchAndNeedAPlaylist) {
    Media single = playing(10, 1);
    single.apply({{Tag::next}, {Tag::previous}}, 2000);
    EXPECT_FALSE(single.playback.pending_switch);

    Media m = playing(10, 3);
    m.playback.at_playlist_end = true;
    m.apply({{Tag::next}}, 2000);
    EXPECT_EQ(m.playback.pending_switch, item_switch(1));
    EXPECT_FALSE(m.playback.at_playlist_end);
    m.apply({{Tag::next}, {Tag::jump, 2}}, 2100);  // both wait for the switch
    EXPECT_EQ(m.playback.pending_switch, item_switch(1));

    Media jumping = playing(10, 3);
    jumping.apply({{Tag::jump, 3}}, 2000);  // past the playlist
    EXPECT_FALSE(jumping.playback.pending_switch);
    jumping.apply({{Tag::jump, 2}}, 2000);
    EXPECT_EQ(jumping.playback.pending_switch, item_switch(2));
}

TEST(MediaCommands, SeeksLandWithinTheLengthKeepAPauseAndAreRefusedAtSpeedZero) {
    struct Case {
        const char* name;
        MediaClock clock;
        double speed;
        bool paused;
        uint64_t to_ms;
        std::vector<double> seeks;
        int64_t base_ms;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"within", MediaClock::running_with_length, 1, false, 4000, {4}, 6000},
        {"past the end of 10 s", MediaClock::running_with_length, 1, false, 15'000, {10}, 0},
        {"without a length", MediaClock::running, 1, false, 15'000, {15}, -5000},
        {"at double speed", MediaClock::running, 2, false, 3000, {3}, 8500},
        {"while paused", MediaClock::running_with_length, 1, true, 2000, {2}, 8000},
        {"at speed 0", MediaClock::running_with_length, 0, false, 2000, {}, 1000},
        {"at a speed that is not a number", MediaClock::running, nan, false, 2000, {}, 1000},
        {"nothing open", MediaClock::none, 1, false, 2000, {}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Media m = playing(10);
        m.playback.clock = c.clock;
        m.playback.speed = c.speed;
        m.playback.position_hint = 4.5;
        if (c.paused) {
            m.playback.paused_at_ms = 9000;
        }
        m.apply({{Tag::seek, c.to_ms}}, 10'000);
        EXPECT_EQ(m.seeks, c.seeks);
        EXPECT_EQ(m.playback.base_ms, c.base_ms);
        if (!c.seeks.empty()) {
            EXPECT_EQ(m.playback.position_hint, -1);
        }
        if (c.paused) {
            EXPECT_EQ(m.playback.paused_at_ms, 10'000);
        }
    }
}

TEST(MediaCommands, ARestartOfAShuffledPlaylistDrawsANewOrder) {
    Media m = playing(10, 4);
    m.playback.shuffle = true;
    m.playback.item = 2;
    m.playback.paused_at_ms = 1500;
    m.apply({{Tag::restart}}, 5000);
    EXPECT_EQ(m.playback.shuffle_order, (std::vector<uint64_t>{3, 2, 1, 0}));
    ASSERT_TRUE(m.playback.pending_switch);
    EXPECT_EQ(m.playback.pending_switch->index, 3u);
    EXPECT_TRUE(m.playback.pending_switch->shuffle);
    EXPECT_FALSE(m.playback.paused_at_ms);
    EXPECT_EQ(m.playback.base_ms, 5000);

    Media plain = playing(10, 2);
    plain.playback.item = 1;
    plain.apply({{Tag::restart}}, 5000);
    EXPECT_EQ(plain.playback.pending_switch, item_switch(0));
}

}  // namespace
}  // namespace tandra::render
