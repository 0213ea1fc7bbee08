#include "render/sources/media_control/media_control.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "json/write.h"

namespace tandra::media_control {
namespace {

const Uuid clip{{1}};
const Uuid other{{2}};

MediaStatus playing(uint64_t position_ms, int64_t at_ms) {
    MediaStatus status;
    status.state = MediaRunState::playing;
    status.on_air = true;
    status.position_ms = position_ms;
    status.at_ms = at_ms;
    status.items = 1;
    status.item_name = "intro.mp4";
    return status;
}

class MediaControlTest : public ::testing::Test {
  protected:
    MediaControlEnds ends = new_media_control();
    std::vector<Uuid> heard;
    void SetUp() override {
        ends.control.set_media_listener([this](const Uuid& id) { heard.push_back(id); });
    }
};

TEST_F(MediaControlTest, TheListenerHearsOnlyRealChanges) {
    struct Step {
        const char* name;
        MediaStatus status;
        bool announced;
    };
    MediaStatus paused = playing(5000, 20000);
    paused.state = MediaRunState::paused;
    MediaStatus paused_moved = paused;
    paused_moved.position_ms = 5251;
    paused_moved.at_ms = 30000;
    MediaStatus not_a_speed = paused_moved;
    not_a_speed.speed = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {
        {"the first status", playing(0, 10000), true},
        {"the clock's own advance", playing(1000, 11000), false},
        {"250 ms off the clock", playing(2250, 12000), false},
        {"251 ms off the clock", playing(3251, 13000), true},
        {"paused", paused, true},
        {"paused, 251 ms moved, however late", paused_moved, true},
        {"paused, unmoved", paused_moved, false},
        {"a speed that is not a number", not_a_speed, true},
        {"again", not_a_speed, true},
    };
    for (const Step& step : steps) {
        heard.clear();
        ends.control.update_media_status(clip, step.status);
        EXPECT_EQ(heard.size(), step.announced ? 1u : 0u) << step.name;
    }
    // A dropped status leaves the stored one as it was.
    ends.control.update_media_status(other, playing(0, 10000));
    ends.control.update_media_status(other, playing(1000, 11000));
    EXPECT_EQ(ends.control.media_status(other)->position_ms, 0u);
}

TEST_F(MediaControlTest, PruningForgetsSourcesNoLongerVisitedAndTellsOfEachStatus) {
    ends.control.update_media_status(clip, playing(0, 0));
    ends.control.update_media_status(other, playing(0, 0));
    ends.control.set_media_playback(clip, MediaPlayback{5.0, 0.1, 7, 0, 1, true, true, false});
    ends.control.set_media_playback(other, MediaPlayback{});
    heard.clear();
    ends.control.prune_media({clip});
    EXPECT_EQ(heard, std::vector<Uuid>{other});
    EXPECT_TRUE(ends.control.media_playback(clip).has_value());
    EXPECT_EQ(ends.control.media_playback(clip)->mark, 7u);
    EXPECT_FALSE(ends.control.media_playback(other).has_value());
    EXPECT_EQ(ends.control.media_statuses().size(), 1u);

    heard.clear();
    ends.control.prune_media({});
    EXPECT_EQ(heard, std::vector<Uuid>{clip});
    EXPECT_TRUE(ends.control.media_statuses().empty());
    EXPECT_FALSE(ends.control.media_playback(clip).has_value());
}

TEST_F(MediaControlTest, AListenerMayCallBackIn) {
    std::optional<MediaStatus> seen;
    ends.control.set_media_listener([&](const Uuid& id) { seen = ends.control.media_status(id); });
    ends.control.update_media_status(clip, playing(40, 0));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->position_ms, 40u);
}

TEST(MediaCommands, TheQueueIsBoundedAndDrainedBySourceInArrivalOrder) {
    MediaControlEnds ends = new_media_control();
    EXPECT_TRUE(ends.control.send_media_command(clip, 7, 1500));
    EXPECT_TRUE(ends.control.send_media_command(other, 0, 0));
    EXPECT_TRUE(ends.control.send_media_command(clip, 1, 0));
    const auto grouped = drain_media_commands(ends.commands);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].first, clip);
    EXPECT_EQ(grouped[0].second, (std::vector<QueuedMediaCommand>{{clip, 7, 1500}, {clip, 1, 0}}));
    EXPECT_EQ(grouped[1].second, (std::vector<QueuedMediaCommand>{{other, 0, 0}}));
    EXPECT_TRUE(drain_media_commands(ends.commands).empty());

    // A stalled compositor: the queue stops at its capacity and refuses the rest.
    size_t accepted = 0;
    while (ends.control.send_media_command(clip, 2, 0) && accepted <= media_command_capacity) {
        ++accepted;
    }
    EXPECT_EQ(accepted, media_command_capacity);
    EXPECT_EQ(drain_media_commands(ends.commands)[0].second.size(), media_command_capacity);
    EXPECT_TRUE(ends.control.send_media_command(clip, 2, 0));

    // With the compositor's end gone a handle still reads, but commands fail.
    MediaControl kept = ends.control;
    { Receiver<QueuedMediaCommand> gone = std::move(ends.commands); }
    EXPECT_FALSE(kept.send_media_command(clip, 0, 0));
    kept.update_media_status(clip, playing(0, 0));
    EXPECT_TRUE(kept.media_status(clip).has_value());
}

TEST(MediaCommands, ActionWords) {
    EXPECT_EQ(media_action_kind("play"), 0u);
    EXPECT_EQ(media_action_kind("previous"), 6u);
    EXPECT_EQ(media_action_kind("Play"), std::nullopt);
    EXPECT_EQ(media_action_kind("seek"), std::nullopt);
}

TEST(MediaStatusPosition, AdvancesOnlyWhilePlayingOnAirAndStopsAtTheEnd) {
    struct Case {
        const char* name;
        MediaStatus status;
        int64_t now_ms;
        uint64_t position;
    };
    MediaStatus half_speed = playing(100, 1000);
    half_speed.speed = 0.5;
    MediaStatus off_air = playing(100, 1000);
    off_air.on_air = false;
    MediaStatus paused = playing(100, 1000);
    paused.state = MediaRunState::paused;
    MediaStatus short_item = playing(100, 1000);
    short_item.duration_ms = 600;
    MediaStatus backwards = playing(100, 1000);
    backwards.speed = -1;
    MediaStatus fast = playing(100, std::numeric_limits<int64_t>::min());
    fast.speed = 1e300;
    const Case cases[] = {
        {"one second at speed 1", playing(100, 1000), 2000, 1100},
        {"at half speed", half_speed, 2000, 600},
        {"off air it stands", off_air, 2000, 100},
        {"paused it stands", paused, 2000, 100},
        {"an earlier moment does not go back", playing(100, 1000), 500, 100},
        {"capped at the duration", short_item, 5000, 600},
        {"a negative speed adds nothing", backwards, 2000, 100},
        {"a huge advance saturates", fast, std::numeric_limits<int64_t>::max(),
         std::numeric_limits<uint64_t>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status_position_at(c.status, c.now_ms), c.position) << c.name;
    }
}

TEST(MediaStatusPosition, TheStatusAsJson) {
    MediaStatus status = playing(1500, -20);
    status.speed = std::numeric_limits<double>::infinity();
    EXPECT_EQ(json::to_compact_text(media_status_json(status)),
              R"({"at_ms":-20,"duration_ms":null,"error":null,"item":0,"item_name":"intro.mp4",)"
              R"("items":1,"looping":false,"on_air":true,"position_ms":1500,"speed":null,)"
              R"("state":"playing"})");
    status.duration_ms = 9000;
    status.error = "no decoder";
    status.speed = 1.5;
    status.state = MediaRunState::ended;
    const std::string text = json::to_compact_text(media_status_json(status));
    EXPECT_NE(text.find(R"("duration_ms":9000,"error":"no decoder")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("speed":1.5,"state":"ended")"), std::string::npos) << text;
}

}  // namespace
}  // namespace tandra::media_control
