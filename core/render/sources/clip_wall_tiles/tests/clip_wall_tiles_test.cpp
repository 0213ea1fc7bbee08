// Where a still wall's tiles land: how many there are, the gaps between them, their shape, and
// which clip each plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"

namespace tandra::render {
namespace {

constexpr int64_t now_ms = 1'700'000'000'000;

// A wall that neither drifts nor pushes in, so its tiles stand where the grid puts them.
ClipWallSettings still_wall(WallTiling tiling, uint32_t rows, uint32_t cols, double gap_px) {
    ClipWallSettings s;
    s.tiling = tiling;
    s.rows = rows;
    s.cols = cols;
    s.gap = gap_px;
    s.drift_speed = 0;
    s.push_in = 0;
    return s;
}

ClipSplit two_clips() {
    const std::vector<double> weights{1, 1};
    return split_clips(weights);
}

struct LayoutCase {
    const char* name;
    ClipWallSettings settings;
    ClipWallFrameSize frame;
    size_t tiles;
    double gap;     // between neighbouring tiles, in wall units
    double aspect;  // of every tile
};

class ClipWallTileLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ClipWallTileLayout, TilesFillTheFrameInRowsWithTheGapBetweenThem) {
    const LayoutCase& c = GetParam();
    const std::vector<ClipWallTile> tiles =
        clip_wall_tiles(c.settings, c.frame, 1080, now_ms, two_clips());
    ASSERT_EQ(tiles.size(), c.tiles);
    for (const ClipWallTile& t : tiles) {
        EXPECT_NEAR((t.x1 - t.x0) / (t.y1 - t.y0), c.aspect, 1e-9) << "tile " << t.number;
        EXPECT_FLOAT_EQ(t.opacity, 1);
        EXPECT_FLOAT_EQ(t.push_in, 0);
    }
    // Neighbours in a row stand one gap apart; so do neighbouring rows.
    for (size_t i = 0; i + 1 < tiles.size(); ++i) {
        const ClipWallTile& a = tiles[i];
        const ClipWallTile& b = tiles[i + 1];
        if (std::abs(a.y0 - b.y0) < 1e-9) {
            EXPECT_NEAR(b.x0 - a.x1, c.gap, 1e-9) << "tiles " << a.number << ", " << b.number;
        } else {
            EXPECT_NEAR(b.y0 - a.y1, c.gap, 1e-9) << "rows of " << a.number << ", " << b.number;
        }
    }
    // The outer tiles keep half a gap from the frame's edges.
    const auto [left, right] = std::ranges::minmax(tiles, {}, &ClipWallTile::x0);
    EXPECT_NEAR(left.x0, c.gap / 2, 1e-9);
    EXPECT_NEAR(tiles.front().y0, c.gap / 2, 1e-9);
    EXPECT_NEAR(tiles.back().y1, c.frame.height - c.gap / 2, 1e-9);
}

const double wide = 16.0 / 9.0;

INSTANTIATE_TEST_SUITE_P(
    Grids, ClipWallTileLayout,
    testing::Values(
        // 1 x 2 over a 16:9 frame with no gap: each tile is half the frame, 8:9.
        LayoutCase{
            "OneRowTwoColumns", still_wall(WallTiling::grid, 1, 2, 0), {wide, 1}, 2, 0, wide / 2},
        // 3 x 4 with a 54 px gap at 1080 px a unit: 0.05 between tiles.
        LayoutCase{"ThreeRowsFourColumnsGapped",
                   still_wall(WallTiling::grid, 3, 4, 54),
                   {wide, 1},
                   12,
                   0.05,
                   (wide / 4 - 0.05) / (1.0 / 3 - 0.05)},
        // A square wall of its own size, 2 x 2 with a 108 px gap.
        LayoutCase{"OwnSquareFrame", still_wall(WallTiling::grid, 2, 2, 108), {1, 1}, 4, 0.1, 1}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Auto tiling keeps the tile shape and fills the frame's width with as many columns as reach
// past it: the columns at the sides are cut by the frame.
TEST(ClipWallTileShapes, AutoTilingKeepsTheTileAspectAndCoversTheWidth) {
    ClipWallSettings s = still_wall(WallTiling::auto_, 2, 0, 0);
    s.tile_aspect = 4.0 / 3.0;
    const std::vector<ClipWallTile> tiles =
        clip_wall_tiles(s, {wide, 1}, 1080, now_ms, two_clips());
    ASSERT_FALSE(tiles.empty());
    double left = tiles.front().x0;
    double right = tiles.front().x1;
    for (const ClipWallTile& t : tiles) {
        EXPECT_NEAR((t.x1 - t.x0) / (t.y1 - t.y0), 4.0 / 3.0, 1e-9);
        left = std::min(left, t.x0);
        right = std::max(right, t.x1);
    }
    EXPECT_LE(left, 0);
    EXPECT_GE(right, wide);
    EXPECT_EQ(tiles.size() % 2, 0u) << "two full rows";
}

TEST(ClipWallTileShapes, EveryTilePlaysOneOfTheClipsAndNeighboursDiffer) {
    const std::vector<ClipWallTile> tiles = clip_wall_tiles(still_wall(WallTiling::grid, 1, 2, 0),
                                                            {wide, 1}, 1080, now_ms, two_clips());
    ASSERT_EQ(tiles.size(), 2u);
    std::set<size_t> shown;
    for (const ClipWallTile& t : tiles) {
        ASSERT_TRUE(t.clip.has_value()) << "tile " << t.number;
        EXPECT_LT(t.clip->clip, 2u);
        shown.insert(t.clip->clip);
    }
    EXPECT_EQ(shown.size(), 2u) << "two neighbours over two clips show both";
    // Without clips the tiles stand empty.
    for (const ClipWallTile& t : clip_wall_tiles(still_wall(WallTiling::grid, 1, 2, 0), {wide, 1},
                                                 1080, now_ms, ClipSplit{})) {
        EXPECT_FALSE(t.clip.has_value());
    }
}

// A frame whose border lies inside the tile's edge insets the tile's picture by its width (half
// of it for a centred border), in wall units at the drawing's reference height.
TEST(ClipWallTileShapes, ATilesInsideBorderInsetsItsPicture) {
    struct Case {
        const char* name;
        Bezel bezel;
        double bezel_width;
        double inset_px;
    };
    Look centred;
    centred.border = Border{};
    centred.border->width = 8;
    centred.border->align = BorderAlign::center;
    for (const Case& c : {Case{"thin bezel", ThinBezel{}, 3, 3}, Case{"none", NoBezel{}, 3, 0},
                          Case{"centred border", centred, 0, 4}}) {
        ClipWallSettings s = still_wall(WallTiling::grid, 1, 2, 0);
        s.bezel = c.bezel;
        s.bezel_width = c.bezel_width;
        for (const ClipWallTile& t : clip_wall_tiles(s, {wide, 1}, 720, now_ms, two_clips())) {
            EXPECT_NEAR(t.inset, c.inset_px / 720, 1e-12) << c.name;
        }
    }
}

TEST(ClipWallTileShapes, TheFrameIsTheWallsOwnSizeElseTheCanvasShape) {
    ClipWallSettings s;
    const ClipWallFrameSize canvas = clip_wall_frame_size(s, wide);
    EXPECT_DOUBLE_EQ(canvas.width, wide);
    EXPECT_DOUBLE_EQ(canvas.height, 1);
    EXPECT_DOUBLE_EQ(clip_wall_frame_size(s, 0).width, 1e-6);
    s.size = std::pair{2.0, 0.5};
    const ClipWallFrameSize own = clip_wall_frame_size(s, wide);
    EXPECT_DOUBLE_EQ(own.width, 2.0);
    EXPECT_DOUBLE_EQ(own.height, 0.5);
}

}  // namespace
}  // namespace tandra::render
