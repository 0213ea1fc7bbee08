#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/sources/clip_walls/big_tiles.h"
#include "render/sources/clip_walls/one_shot_job.h"
#include "render/sources/clip_walls/wall_retention.h"
#include "render/sources/clip_walls/wall_sound_player.h"
#include "render/sources/clip_walls/wanted_clips.h"
#include "testing/poll_until.h"

namespace tandra::render::clip_walls {
namespace {

using namespace std::chrono_literals;

TEST(ClipWallDriver, AWallOffScreenKeepsItsPlayersForFiveSeconds) {
    const std::chrono::nanoseconds shown_at = 100s;
    struct Case {
        bool shown;
        std::optional<std::chrono::nanoseconds> last;
        std::chrono::nanoseconds now;
        bool released;
    };
    const Case cases[] = {
        {true, std::nullopt, 0s, false},
        {false, std::nullopt, 0s, true},  // never shown
        {false, shown_at, shown_at + 4999ms, false},
        {false, shown_at, shown_at + 5s, true},
        {true, shown_at, shown_at + 60s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wall_released(c.shown, c.last, c.now), c.released) << c.now.count();
    }
    EXPECT_TRUE(wall_recently_shown(shown_at, shown_at + 4s));
    EXPECT_FALSE(wall_recently_shown(shown_at, shown_at + 5s));
    EXPECT_FALSE(wall_recently_shown(std::nullopt, 0s));
}

TEST(ClipWallDriver, EachWantedClipGetsTheClassOfTheTallestTileThatWantsIt) {
    WallTiling tiling{0.2, 0.25, 6, 4, 0.0, 7};
    const std::vector<TileClips> tiles = {
        {1, 3, std::nullopt, 4},
        {2, 5, 6, std::nullopt},
        {3, std::nullopt, std::nullopt, std::nullopt},
    };
    // 0.2 x 1080 = 216 pixels: class 480 for all.
    const std::map<uint32_t, uint32_t> normal{{3, 480}, {4, 480}, {5, 480}, {6, 480}};
    EXPECT_EQ(wanted_clip_classes(tiling, 1080, tiles), normal);

    // With a share that makes tile 1's cell big (and tile 3's not), its clips are decoded taller.
    const double cell0 = cell_random(tile_cell(1, 6, 4), 7);
    const double cell1 = cell_random(tile_cell(3, 6, 4), 7);
    ASSERT_NE(cell0, cell1);
    tiling.big_share = cell0;
    const bool tile3_big = cell1 <= cell0;
    std::vector<TileClips> shared = {{1, 3, std::nullopt, std::nullopt}, {3, 3, std::nullopt, 8}};
    const auto classes = wanted_clip_classes(tiling, 1080, shared);
    EXPECT_EQ(classes.at(3), 1080u);  // (0.2 + 0.25) x 1080 = 486 pixels
    EXPECT_EQ(classes.at(8), tile3_big ? 1080u : 480u);
}

TEST(ClipWallDriver, WithoutAMainCanvasTheWallTakes1080Lines) {
    EXPECT_EQ(canvas_geometry(std::nullopt), (CanvasGeometry{1080, 16.0 / 9.0, 1080}));
    EXPECT_EQ(canvas_geometry(CanvasSize{1280, 720, 1080}),
              (CanvasGeometry{720, 1280.0 / 720, 1080}));
    EXPECT_EQ(canvas_geometry(CanvasSize{0, 720, 0}), (CanvasGeometry{720, 0.000001, 1}));
}

TEST(ClipWallDriver, AJobWhoseThreadEndsWithoutSendingIsGone) {
    LatestJobWorker<int> worker("tandra-clip-wall-open");
    auto job = start_one_shot_job(worker, [] { return 42; });
    std::variant<JobPending, int, JobGone> got = JobPending{};
    poll_until([&] {
        got = job.poll();
        return !std::holds_alternative<JobPending>(got);
    });
    ASSERT_TRUE(std::holds_alternative<int>(got));
    EXPECT_EQ(std::get<int>(got), 42);
    // Once taken, the sender is gone.
    poll_until([&] {
        got = job.poll();
        return std::holds_alternative<JobGone>(got);
    });
    EXPECT_TRUE(std::holds_alternative<JobGone>(got));
}

// Steps frames 10 ms apart until the decoded sound is in, giving the frame time reached.
int64_t step_until_heard(WallSoundState& state, const std::optional<SoundChoice>& choice,
                         int64_t now, const DecodeClipSound& decode, std::vector<float>& block) {
    const bool heard = poll_until([&] {
        block = step_wall_sound(state, choice, 0, 1, now, decode);
        if (state.samples) {
            return true;
        }
        now += 10;
        return false;
    });
    if (!heard) {
        ADD_FAILURE() << "the sound was never decoded";
    }
    return now;
}

TEST(ClipWallDriver, TheFocusedClipsSoundFadesInAndOutWithoutAJump) {
    int decoded = 0;
    const DecodeClipSound decode = [&](const std::string& path) {
        ++decoded;
        return path == "silent.mp4" ? std::vector<float>{} : std::vector<float>(96000, 1.0f);
    };
    WallSoundState state;
    std::vector<float> block;
    const SoundChoice full{"a.mp4", 1.0f};
    int64_t now = step_until_heard(state, full, 100000, decode, block);
    EXPECT_EQ(decoded, 1);
    // The first block with samples ramps from the last gain (1 since the first frame) to 1.
    now += 10;
    block = step_wall_sound(state, full, 0, 1, now, decode);
    ASSERT_EQ(block.size(), 480u * 2);
    EXPECT_EQ(block.front(), 1.0f);

    // No sound tile: the gain falls over 500 ms, 10 ms at a time.
    now += 10;
    block = step_wall_sound(state, std::nullopt, 0, 1, now, decode);
    ASSERT_EQ(block.size(), 480u * 2);
    EXPECT_FLOAT_EQ(block.front(), 1.0f);
    EXPECT_NEAR(block[479 * 2], 0.98f, 0.001f);
    EXPECT_FLOAT_EQ(state.last_gain, 0.98f);
    for (int i = 0; i < 60; ++i) {
        now += 10;
        block = step_wall_sound(state, std::nullopt, 0, 1, now, decode);
    }
    EXPECT_EQ(state.last_gain, 0.0f);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(state.clip, "a.mp4");  // kept while nothing else is chosen

    // Another clip drops the samples at once; a decode of no sound leaves none.
    block = step_wall_sound(state, SoundChoice{"silent.mp4", 1.0f}, 0, 1, now + 10, decode);
    EXPECT_FALSE(state.samples);
    int64_t at = now + 20;
    poll_until([&] {
        block = step_wall_sound(state, SoundChoice{"silent.mp4", 1.0f}, 0, 1, at++, decode);
        return !state.job.has_value();
    });
    EXPECT_FALSE(state.job.has_value());
    EXPECT_FALSE(state.samples);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(decoded, 2);
}

}  // namespace
}  // namespace tandra::render::clip_walls
