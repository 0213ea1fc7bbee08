#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "render/sources/clip_walls/clip_wall_state.h"

namespace tandra::render::clip_walls {
namespace {

using namespace std::chrono_literals;

class StillMedia final : public WallMedia {
  public:
    std::optional<double> frame_time_at(double) override { return 0.0; }
};

Uuid id_of(uint8_t byte) {
    Uuid id;
    id.bytes.fill(byte);
    return id;
}

TEST(ClipWallTable, WallsPlayWhileShownInTheLastFiveSecondsWithMediaOpen) {
    ClipWallTable walls;
    EXPECT_FALSE(clip_walls_playing(walls, 100s));
    ClipWallState& wall = walls[id_of(1)];
    wall.last_shown = 100s;
    EXPECT_FALSE(clip_walls_playing(walls, 101s));  // no players
    wall.players["/clips/a.mp4"].media = std::make_shared<StillMedia>();
    EXPECT_TRUE(clip_walls_playing(walls, 104s));
    EXPECT_FALSE(clip_walls_playing(walls, 105s));
    walls[id_of(2)];  // never shown
    EXPECT_EQ(clip_wall_ids(walls).size(), 2u);
    EXPECT_TRUE(clip_wall_ids(walls).contains(id_of(2)));

    wall.folder = "/clips";
    wall.clips = {"/clips/a.mp4"};
    wall.sound.clip = "/clips/a.mp4";
    release_wall(wall);
    EXPECT_TRUE(wall.players.empty());
    EXPECT_FALSE(wall.folder.has_value());
    EXPECT_TRUE(wall.clips.empty());
    EXPECT_FALSE(wall.sound.clip.has_value());
    EXPECT_FALSE(wall.last_shown.has_value());
}

}  // namespace
}  // namespace tandra::render::clip_walls
