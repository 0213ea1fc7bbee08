// The clip wall's geometry: grid metrics, tile numbers and their one wrap-around rule, big
// tiles, the nearest copy, the camera, and the levels of each drawn tile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/clip_wall/clip_wall_layout.h"

namespace tandra {
namespace {

constexpr double wide = 16.0 / 9.0;
constexpr int64_t t0 = 1'700'000'000'000;

ClipWallSettings still_grid(uint32_t cols = 6, uint32_t rows = 5) {
    ClipWallSettings s;
    s.tiling = WallTiling::grid;
    s.cols = cols;
    s.rows = rows;
    s.drift_speed = 0;
    s.push_in = 0;
    return s;
}

const TileDraw* find_draw(const WallFrame& f, int64_t col, int64_t row) {
    for (const TileDraw& t : f.tiles) {
        if (t.col == col && t.row == row) {
            return &t;
        }
    }
    return nullptr;
}

TEST(ClipWallLayout, AutoTilingFillsTheWidth) {
    ClipWallSettings s;
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    const double gap = 14.0 / 1080.0;
    EXPECT_DOUBLE_EQ(g.pitch_y, 0.2);
    EXPECT_DOUBLE_EQ(g.tile_h, 0.2 - gap);
    EXPECT_DOUBLE_EQ(g.tile_w, wide * (0.2 - gap));
    EXPECT_DOUBLE_EQ(g.pitch_x, gap + g.tile_w);
    EXPECT_EQ(g.cols, static_cast<uint32_t>(std::ceil(wide / g.pitch_x)) + 1);
    EXPECT_EQ(g.rows, 5u);  // the default drift is horizontal
    EXPECT_DOUBLE_EQ(g.y0, gap / 2);
}

TEST(ClipWallLayout, GridCountsGrowForDriftBigTilesAndStagger) {
    struct Row {
        double drift_speed;
        double drift_dir;
        double big_share;
        double stagger;
        uint32_t cols;
        uint32_t rows;
        uint32_t band;
    };
    const Row rows[] = {
        {0, 180, 0, 0, 6, 5, 1},      // standing still: no spare column or row
        {36, 180, 0, 0, 7, 5, 1},     // horizontal drift: one spare column
        {36, 90, 0, 0, 6, 6, 1},      // vertical drift: one spare row
        {36, 180, 0.5, 0, 8, 6, 2},   // big tiles: both even
        {36, 90, 0.5, 0.2, 6, 8, 2},  // and staggered with a vertical drift: rows a multiple of 4
        {36, 45, 0, 0.2, 7, 6, 1},    // diagonal drift, stagger: rows a multiple of 2
    };
    for (const Row& r : rows) {
        ClipWallSettings s = still_grid();
        s.drift_speed = r.drift_speed;
        s.drift_dir = r.drift_dir;
        s.big_share = r.big_share;
        s.stagger = r.stagger;
        const WallGrid g = wall_grid(s, wide, 1.0, 1080);
        SCOPED_TRACE(r.drift_dir);
        EXPECT_EQ(g.cols, r.cols);
        EXPECT_EQ(g.rows, r.rows);
        EXPECT_EQ(g.band, r.band);
    }
}

TEST(ClipWallLayout, TileNumbersRepeatAndWrapByOneRule) {
    const WallGrid g = wall_grid(still_grid(), wide, 1.0, 1080);
    EXPECT_EQ(tile_number(g, 0, 0), 1u);
    EXPECT_EQ(tile_number(g, 5, 4), 30u);
    EXPECT_EQ(tile_number(g, -1, -1), 30u);
    EXPECT_EQ(tile_number(g, 6, 5), 1u);
    EXPECT_EQ(
        tile_number(g, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()),
        tile_number(g, std::numeric_limits<int64_t>::min() % 6 + 6,
                    std::numeric_limits<int64_t>::min() % 5 + 5));
    EXPECT_EQ(wrap_tile(g, 0), 1u);
    EXPECT_EQ(wrap_tile(g, 31), 1u);
    EXPECT_EQ(wrap_tile(g, 4294967295u), (4294967294u % 30) + 1);
    EXPECT_TRUE(same_tile(g, 0, 31));

    const ClipWallSettings s = still_grid();
    const TileCopy one = nearest_copy(s, g, wide, 1.0, 1080, 1, t0);
    EXPECT_EQ(nearest_copy(s, g, wide, 1.0, 1080, 0, t0), one);
    EXPECT_EQ(nearest_copy(s, g, wide, 1.0, 1080, 31, t0), one);
    EXPECT_EQ(one, (TileCopy{0, 0}));
    // Tile 30 sits at (5, 4) but (-1, -1) is a copy too: the one at (5, 4) is nearer the middle.
    EXPECT_EQ(nearest_copy(s, g, wide, 1.0, 1080, 30, t0), (TileCopy{5, 4}));
}

TEST(ClipWallLayout, NearestCopyFollowsTheDrift) {
    ClipWallSettings s = still_grid();
    s.drift_speed = 1080;  // one unit a second, to the left (180 degrees)
    const double pitch = wide / 6.0;
    // Paused without an anchor: the wall has moved exactly four pitches.
    s.state.drift = {true, 4000.0 * pitch, 0};
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    ASSERT_EQ(g.cols, 7u);  // a spare column for the horizontal drift
    // Tile 3 (pattern column 2): its copy in column 2 drifted off to the left; column 9 is now
    // the nearer one.
    EXPECT_EQ(nearest_copy(s, g, wide, 1.0, 1080, 3, t0), (TileCopy{9, 0}));
    s.state.drift.value_ms = 2000.0 * pitch;
    EXPECT_EQ(nearest_copy(s, g, wide, 1.0, 1080, 3, t0), (TileCopy{2, 0}));
}

TEST(ClipWallLayout, BigTileOriginsAreSeeded) {
    WallGrid g;
    g.cols = 4;
    g.rows = 4;
    g.big_share = 1;
    EXPECT_EQ(pattern_tiles(g), (std::vector<uint32_t>{1, 3, 9, 11}));
    g.cols = 5;
    g.rows = 2;
    EXPECT_EQ(clip_wall_tile_origins(g), (std::vector<uint32_t>{1, 3, 5}));
    g.big_share = 0;
    EXPECT_EQ(pattern_tiles(g), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    g.cols = 0;
    EXPECT_TRUE(pattern_tiles(g).empty());

    g = WallGrid{};
    g.cols = 8;
    g.rows = 8;
    g.big_share = 0.5;
    g.seed = 7;
    const std::vector<uint32_t> first = pattern_tiles(g);
    EXPECT_EQ(pattern_tiles(g), first);
    EXPECT_GT(first.size(), 16u);
    EXPECT_LT(first.size(), 64u);
    const BigCell cell = big_cell(g, -3, 5);
    EXPECT_EQ(cell.col, -4);
    EXPECT_EQ(cell.row, 4);
}

TEST(ClipWallLayout, BuildOutRingsFlashDipAndSettle) {
    ClipWallSettings s = still_grid();
    s.state.build = WallBuild{2, 2, t0};
    const auto level_at = [&](int64_t col, int64_t row, int64_t now) {
        const WallFrame f = wall_frame(s, wide, 1.0, 1080, now);
        const TileDraw* t = find_draw(f, col, row);
        return t != nullptr ? t->build : -1.0f;
    };
    for (int64_t dt : {0, 100, 140, 1000}) {
        EXPECT_EQ(level_at(2, 2, t0 + dt), 1.0f) << dt;
    }
    EXPECT_EQ(level_at(3, 2, t0), 0.0f);
    EXPECT_EQ(level_at(3, 2, t0 + 1000), 1.0f);
    // Ring 2 starts 650 ms after ring 1 (plus at most 200 ms of jitter).
    EXPECT_EQ(level_at(4, 2, t0 + 640), 0.0f);
    EXPECT_EQ(level_at(4, 2, t0 + 650 + 200 + 280), 1.0f);
    // Ring 1 flashes up, then dips to 0.55 at 140 ms past its own start, then settles.
    float lowest = 1.0f;
    bool flashed = false;
    for (int64_t dt = 0; dt < 700; ++dt) {
        const float l = level_at(1, 1, t0 + dt);
        flashed = flashed || l > 0.99f;
        if (flashed) {
            lowest = std::min(lowest, l);
        }
    }
    EXPECT_TRUE(flashed);
    EXPECT_NEAR(lowest, 0.55f, 0.01f);
    // Build-outs far away never darken the drawn tiles, and far-off stored columns don't overflow.
    s.state.build = WallBuild{std::numeric_limits<int64_t>::min(), 0, t0};
    EXPECT_EQ(level_at(2, 2, t0), 1.0f);
}

TEST(ClipWallLayout, FocusZoomsOntoTheTileAndBack) {
    ClipWallSettings s = still_grid();
    s.focus_ms = 0;
    s.state.focus = WallFocus{3, 2, 0};
    s.state.focus_at_ms = t0;
    const WallGrid g = wall_grid(s, wide, 1.0, 1080);
    const WallFrame in = wall_frame(s, wide, 1.0, 1080, t0);
    const WallRect r = tile_rect(g, 0, 0, 2, 0);
    EXPECT_NEAR((in.camera[0] + in.camera[2]) / 2, (r[0] + r[2]) / 2, 1e-12);
    EXPECT_NEAR(in.zoom, wide / (in.camera[2] - in.camera[0]), 1e-9);
    EXPECT_GT(in.zoom, 4.0);
    const TileDraw* focused = find_draw(in, 2, 0);
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->tile, 3u);

    // Focus off: zooming back from tile 3's copy to the whole frame.
    s.focus_ms = 1000;
    s.state.focus_from = s.state.focus;
    s.state.focus.reset();
    const WallFrame start = wall_frame(s, wide, 1.0, 1080, t0);
    EXPECT_NEAR(start.camera[0], in.camera[0], 1e-12);
    const WallFrame halfway = wall_frame(s, wide, 1.0, 1080, t0 + 500);
    EXPECT_GT(halfway.zoom, 1.0);
    EXPECT_LT(halfway.zoom, in.zoom);
    const WallFrame out = wall_frame(s, wide, 1.0, 1080, t0 + 1000);
    EXPECT_EQ(out.camera, (WallRect{0, 0, wide, 1.0}));
    EXPECT_EQ(out.zoom, 1.0);
    EXPECT_EQ(out.tiles.size(), 30u);
}

TEST(ClipWallLayout, LevelsOfHighlightDimSwapAndFade) {
    ClipWallSettings s = still_grid();
    s.state.highlight = 32;  // wraps to tile 2
    s.state.highlight_at_ms = 0;
    s.state.dim_others = true;
    s.state.dim_at_ms = t0;
    s.state.swaps = {{4, Uuid{}}};
    s.state.unswaps = {{5, {Uuid{}, t0}}};
    const WallFrame f = wall_frame(s, wide, 1.0, 1080, t0 + 600);
    const TileDraw* lit = find_draw(f, 1, 0);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->highlight, 1.0f);
    EXPECT_EQ(lit->dim, 0.0f);
    EXPECT_FLOAT_EQ(find_draw(f, 0, 0)->dim, 0.7f);
    EXPECT_TRUE(find_draw(f, 3, 0)->swapped);
    EXPECT_TRUE(find_draw(f, 4, 0)->fading);
    EXPECT_FLOAT_EQ(find_draw(f, 4, 0)->fading_level,
                    static_cast<float>(1.0 - smootherstep(600.0 / 800.0)));
    EXPECT_FALSE(find_draw(wall_frame(s, wide, 1.0, 1080, t0 + 800), 4, 0)->fading);
}

TEST(ClipWallLayout, FinishProgressAndSoundTile) {
    ClipWallSettings s;
    s.focus_ms = 1000;
    s.state.focus = WallFocus{3, 0, 0};
    s.state.focus_at_ms = t0;
    EXPECT_EQ(finish_progress(s, t0 + 500), 0.0);
    s.state.focus_finish = true;
    EXPECT_DOUBLE_EQ(finish_progress(s, t0 + 500), 0.5);
    s.state.focus_from = s.state.focus;
    s.state.focus.reset();
    s.state.pull_back = true;
    EXPECT_DOUBLE_EQ(finish_progress(s, t0 + 250), 1.0 - smootherstep(0.25));
    s.focus_ms = 0;
    EXPECT_EQ(finish_progress(s, t0), 0.0);

    EXPECT_FALSE(sound_tile(s, t0));
    s.sound = WallSound::focused;
    EXPECT_FALSE(sound_tile(s, t0));
    s.state.highlight = 9;
    s.state.highlight_at_ms = t0;
    EXPECT_EQ(sound_tile(s, t0 + 250), (SoundTile{9, 0.5}));
    s.state.focus = WallFocus{4, 0, 0};
    s.state.focus_at_ms = 0;
    EXPECT_EQ(sound_tile(s, t0), (SoundTile{4, 1.0}));
}

TEST(ClipWallLayout, TilesOffScreenOnlyCountWithUnswapOffscreen) {
    ClipWallSettings s = still_grid();
    WallView v = wall_view(s, wide, 1.0, 1080, t0);
    const std::map<uint32_t, TileCopy> tiles = {{1, {0, 0}}, {2, {-1, 0}}, {3, {99, 0}}};
    EXPECT_TRUE(tile_on_screen(s, tiles, v, 3));
    s.unswap_offscreen = true;
    EXPECT_TRUE(tile_on_screen(s, tiles, v, 1));
    EXPECT_TRUE(tile_on_screen(s, tiles, v, 7));  // not in the map
    EXPECT_FALSE(tile_on_screen(s, tiles, v, 3));
    // A copy whose right edge lands exactly on 0 is off screen.
    const WallRect r = tile_rect(v.grid, 0, 0, -1, 0);
    v.camera_min.first = r[2];
    v.centre = {0, 0};
    v.camera_min = {r[2], 0};
    EXPECT_FALSE(tile_on_screen(s, tiles, v, 2));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ClipWallLayout, EmptyGridsAndFarOffNumbersStayDefined) {
    const WallGrid empty{};  // no pitch; hand-built grids may even have no columns
    WallGrid none = empty;
    none.cols = 0;
    none.rows = 0;
    EXPECT_EQ(tile_number(none, 5, -3), 1u);
    EXPECT_EQ(wrap_tile(none, 0), 1u);
    EXPECT_EQ(wrap_tile(none, 77), 1u);
    const ClipWallSettings s = still_grid();
    // A one-tile pattern: every position is a copy, so the nearest is the middle one.
    EXPECT_EQ(nearest_copy(s, none, wide, 1.0, 1080, 9, t0), (TileCopy{1, 1}));

    // Stored positions and clocks at the ends of their ranges draw without overflowing.
    ClipWallSettings far = s;
    far.drift_speed = 2000;
    far.state.drift = {true, 1e300, 0};
    far.state.focus =
        WallFocus{3, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()};
    far.state.focus_at_ms = std::numeric_limits<int64_t>::min();
    far.state.highlight_at_ms = std::numeric_limits<int64_t>::max();
    const WallFrame f = wall_frame(far, wide, 1.0, 1080, std::numeric_limits<int64_t>::max());
    EXPECT_LE(f.tiles.size(), 401u * 401u);
    const WallGrid g = wall_grid(far, wide, 1.0, 1080);
    (void)nearest_copy(far, g, wide, 1.0, 1080, 4294967295u, t0);
}

}  // namespace
}  // namespace tandra
