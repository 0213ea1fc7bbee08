#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sources/media_commands/media_status.h"

namespace tandra::render {
namespace {

// A stand-in for the playlist order: the item is the count started, wrapped when looping.
std::optional<uint64_t> in_order(uint64_t files, uint64_t started, bool loop, bool, uint64_t) {
    if (files == 0) {
        return std::nullopt;
    }
    if (started >= files && !loop) {
        return std::nullopt;
    }
    return started % files;
}

MediaPlayback player(double length_s, bool loop, int64_t base_ms, double speed = 1) {
    MediaPlayback p;
    p.clock = MediaClock::running_with_length;
    p.length_s = length_s;
    p.loop = loop;
    p.base_ms = base_ms;
    p.speed = speed;
    p.playlist = {"/media/clip.mp4"};
    return p;
}

TEST(MediaStatus, PositionsWrapForALoopingFileAndStopAtTheEndOtherwise) {
    struct Case {
        const char* name;
        MediaPlayback p;
        int64_t now;
        uint64_t position_ms;
        std::string state;
    };
    MediaPlayback paused = player(10, false, 1000);
    paused.paused_at_ms = 4000;
    MediaPlayback ended = player(10, false, 1000);
    ended.decoder_ended = true;
    MediaPlayback held = player(10, false, 1000);
    held.held_at_ms = 2500;
    MediaPlayback unknown = player(0, false, 1000);
    unknown.clock = MediaClock::running;
    MediaPlayback early = player(10, false, 9000);
    const Case cases[] = {
        {"a looping file at 25 s of 10", player(10, true, 1000), 26'000, 5000, "playing"},
        {"a file at 25 s of 10", player(10, false, 1000), 26'000, 10'000, "playing"},
        {"at rate 0.5 for 4 s", player(10, false, 1000, 0.5), 5000, 2000, "playing"},
        {"paused", paused, 60'000, 3000, "paused"},
        {"held by the composition", held, 60'000, 1500, "playing"},
        {"played out", ended, 60'000, 10'000, "ended"},
        {"without a length", unknown, 26'000, 25'000, "playing"},
        {"before its base", early, 2000, 0, "playing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaSourceFacts source{{"/media/clip.mp4"}, c.p.loop, false, {}, 100, true};
        const MediaStatus status = media_status(source, &c.p, c.now, in_order);
        EXPECT_EQ(status.position_ms, c.position_ms);
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.at_ms, c.now);
        EXPECT_EQ(status.item_name, "clip.mp4");
        if (c.p.clock == MediaClock::running_with_length) {
            EXPECT_EQ(status.duration_ms, 10'000u);
        } else {
            EXPECT_FALSE(status.duration_ms);
        }
    }
}

TEST(MediaStatus, WithoutAPlayerItOpensOrStandsStopped) {
    MediaSourceFacts files{{"C:\\clips\\a.mp4", "b.mp4"}, false, false, {}, 50, false};
    MediaStatus opening = media_status(files, nullptr, 100, in_order);
    EXPECT_EQ(opening.state, "opening");
    EXPECT_EQ(opening.item_name, "a.mp4");
    EXPECT_EQ(opening.items, 2u);
    EXPECT_EQ(opening.speed_percent, 50);

    files.error = "can't open a.mp4";
    EXPECT_EQ(media_status(files, nullptr, 100, in_order).state, "stopped");
    EXPECT_EQ(media_status(MediaSourceFacts{}, nullptr, 100, in_order).state, "stopped");

    MediaPlayback stopped = player(10, false, 0);
    stopped.stopped = true;
    const MediaStatus s = media_status(files, &stopped, 5000, in_order);
    EXPECT_EQ(s.state, "stopped");
    EXPECT_EQ(s.position_ms, 0u);
    EXPECT_FALSE(s.duration_ms);

    // A finished single file counts as looping for its item, so it still names it.
    MediaSourceFacts single{{"/x/only.mp4"}, false, false, {}, 100, false};
    MediaPlayback done = player(10, false, 0);
    done.items_started = 1;
    EXPECT_EQ(media_status(single, &done, 1000, in_order).item_name, "only.mp4");
}

}  // namespace
}  // namespace tandra::render
