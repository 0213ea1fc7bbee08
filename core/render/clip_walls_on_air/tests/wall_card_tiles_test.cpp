// The card's layers over a wall's picture: a node swapped into a tile is placed on the tile in
// the picture's layout units, narrowed to the tile's shape and as strong as the tile's dimming
// allows; an overlay fades with its level; a node without a picture is left to the processor's
// placeholder; a tile the processor draws over the whole wall hides the layers before it; and a
// vignette cuts a tile into pieces, each at its own brightness.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/clip_walls_on_air/wall_card_tiles.h"

namespace tandra::render {
namespace {

// The wall frame is 2 x 1 wall units, drawn 200 x 100 pixels (layout units 0..2 by 0..1).
constexpr ClipWallFrameSize wall_frame{2, 1};

ClipWallSettings plain_wall() {
    ClipWallSettings s;
    s.wall_dim = 0;
    s.tile_dim = 0;
    s.vignette = 0;
    return s;
}

Uuid node_id(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

const Uuid scene_node = node_id(1);
const Uuid gone_node = node_id(2);

// A picture of a 16:9 scene for every node but the gone one.
struct Pictures {
    WallNodePicture wide = [] {
        WallNodePicture p;
        p.group = reinterpret_cast<WGPUBindGroup>(0x10);
        p.alpha_mode = 1;
        p.aspect = 16.0 / 9.0;
        return p;
    }();
    WallNodePictureOf of() const {
        return [this](const Uuid& node) { return node == gone_node ? nullptr : &wide; };
    }
};

ClipWallTile node_tile(double x0, double x1, const Uuid& node) {
    ClipWallTile t;
    t.x0 = x0, t.y0 = 0, t.x1 = x1, t.y1 = 1;
    t.node = node;
    return t;
}

TEST(WallCardTiles, ASwappedNodeCoversItsTileNarrowedToItsShape) {
    Pictures pictures;
    ClipWallSettings settings = plain_wall();
    settings.wall_dim = 0.5;
    ClipWallTile tile = node_tile(1, 2, scene_node);
    tile.opacity = 0.8f;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.of());
    ASSERT_EQ(layers.scene.layers.size(), 1u);
    EXPECT_EQ(layers.on_card, std::vector<bool>{true});
    const PlacedLayer& layer = layers.scene.layers[0];
    EXPECT_DOUBLE_EQ(layer.corners[0][0], 1.0);
    EXPECT_DOUBLE_EQ(layer.corners[2][0], 2.0);
    EXPECT_DOUBLE_EQ(layer.corners[2][1], 1.0);
    // A 16:9 picture in a square tile keeps 9/16 of its width about the middle.
    EXPECT_FLOAT_EQ(layer.crop[0], 0.21875f);
    EXPECT_FLOAT_EQ(layer.crop[2], 0.78125f);
    EXPECT_FLOAT_EQ(layer.crop[1], 0.0f);
    EXPECT_FLOAT_EQ(layer.crop[3], 1.0f);
    // The wall's dimming (1 - 0.5)^2.2 times the tile's opacity.
    EXPECT_NEAR(layer.tint[3], std::pow(0.5, 2.2) * 0.8, 1e-6);
    ASSERT_EQ(layers.pictures.size(), 1u);
    EXPECT_EQ(layers.pictures[0].alpha_mode, 1u);
}

TEST(WallCardTiles, AnOverlayFadesWithItsLevelOverTheTileItLeft) {
    Pictures pictures;
    ClipWallTile tile;
    tile.x0 = 0, tile.y0 = 0, tile.x1 = 1, tile.y1 = 1;
    tile.clip = ShownClipTile{0, std::nullopt, 0};
    tile.dim = 0.25f;
    tile.overlay = scene_node;
    tile.overlay_opacity = 0.5f;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.of());
    ASSERT_EQ(layers.scene.layers.size(), 1u);
    EXPECT_EQ(layers.on_card, std::vector<bool>{false}) << "the clip stays with the processor";
    EXPECT_NEAR(layers.scene.layers[0].tint[3], 0.5 * std::pow(0.75, 2.2), 1e-6);
}

TEST(WallCardTiles, ANodeWithoutAPictureIsLeftToThePlaceholder) {
    Pictures pictures;
    ClipWallTile faded = node_tile(1, 2, scene_node);
    faded.node.reset();
    faded.overlay = gone_node;
    faded.overlay_opacity = 1;
    const std::vector<ClipWallTile> tiles{node_tile(0, 1, gone_node), faded};
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.of());
    EXPECT_TRUE(layers.scene.layers.empty());
    EXPECT_EQ(layers.on_card, (std::vector<bool>{false, false}));
}

TEST(WallCardTiles, ATileTheProcessorPushesInOverTheWallHidesTheNodesBeforeIt) {
    Pictures pictures;
    ClipWallTile pushed;
    pushed.x0 = 1, pushed.y0 = 0, pushed.x1 = 2, pushed.y1 = 1;
    pushed.push_in = 1;
    pushed.clip = ShownClipTile{0, std::nullopt, 0};
    ClipWallTile after = node_tile(0, 1, scene_node);
    after.push_in = 0.5f;
    const std::vector<ClipWallTile> tiles{node_tile(0, 1, scene_node), pushed, after};
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.of());
    ASSERT_EQ(layers.scene.layers.size(), 1u) << "only the tile drawn after it";
    // Pushed in half way: from (0, 0) to half way to the wall's far corner.
    EXPECT_DOUBLE_EQ(layers.scene.layers[0].corners[2][0], 1.5);
}

TEST(WallCardTiles, AVignetteDrawsATileInPiecesDarkerTowardsTheCorners) {
    Pictures pictures;
    ClipWallSettings settings = plain_wall();
    settings.vignette = 1;
    // Half the wall wide and half as tall: ceil(0.5 x 6) = 3 pieces a side.
    ClipWallTile tile = node_tile(0, 1, scene_node);
    tile.y1 = 0.5;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.of());
    ASSERT_EQ(layers.scene.layers.size(), 9u);
    const PlacedLayer& corner = layers.scene.layers[0];
    const PlacedLayer& inner = layers.scene.layers[8];  // the piece next to the wall's middle
    EXPECT_NEAR(corner.corners[2][0], 1.0 / 3, 1e-12);
    EXPECT_NEAR(corner.corners[2][1], 0.5 / 3, 1e-12);
    // A 2:1 tile keeps the 16:9 picture's whole width, and a third of it a piece.
    EXPECT_NEAR(corner.crop[2] - corner.crop[0], 1.0 / 3, 1e-6);
    EXPECT_LT(corner.tint[3], inner.tint[3]);
    // The corner piece's middle is (1/12, 1/12) of the wall: x = y = 2 (1/12 - 0.5).
    const double x = 2 * (1.0 / 12 - 0.5);
    const double e = std::clamp((std::sqrt(x * x) - 0.3) / 0.7, 0.0, 1.0);
    EXPECT_NEAR(corner.tint[3], 1 - e * e * (3 - 2 * e), 1e-6);
}

}  // namespace
}  // namespace tandra::render
