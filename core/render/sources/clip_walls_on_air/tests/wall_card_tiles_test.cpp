// The card's layers of a wall: the background first, then each tile's picture (its clip, the
// node swapped into it, or the placeholder) placed on the tile in the picture's layout units,
// narrowed to the tile's shape and as strong as the tile's dimming allows; a node put back fades
// with its level over the tile, the clip fading in comes last; a vignette cuts the wall into
// pieces, each at its own brightness; and a tile's frame follows its highlight.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/sources/clip_walls_on_air/wall_card_tiles.h"

namespace tandra::render {
namespace {

// The wall frame is 2 x 1 wall units, drawn 200 x 100 pixels (layout units 0..2 by 0..1).
constexpr ClipWallFrameSize wall_frame{2, 1};

ClipWallSettings plain_wall() {
    ClipWallSettings s;
    s.wall_dim = 0;
    s.tile_dim = 0;
    s.vignette = 0;
    s.background = {0, 0, 0, 0};
    s.bezel = NoBezel{};
    s.radius = 0;
    return s;
}

Uuid node_id(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

const Uuid scene_node = node_id(1);
const Uuid gone_node = node_id(2);

WGPUBindGroup fake_group(uintptr_t n) {
    return reinterpret_cast<WGPUBindGroup>(n);
}
const WGPUBindGroup solid = fake_group(0x1);
const WGPUBindGroup wide_scene = fake_group(0x10);
const WGPUBindGroup square_clip = fake_group(0x20);

WallNodePicture picture_of(WGPUBindGroup group, uint32_t alpha_mode, double aspect) {
    WallNodePicture p;
    p.group = group;
    p.alpha_mode = alpha_mode;
    p.aspect = aspect;
    return p;
}

// A 16:9 scene for every node but the gone one; clip 0 is a square picture, clip 1 has none.
struct Pictures {
    WallNodePicture scene = picture_of(wide_scene, 1, 16.0 / 9.0);
    WallNodePicture clip = picture_of(square_clip, 2, 1.0);
    WallCardPictures all() const {
        return {solid, [this](size_t n) { return n == 0 ? &clip : nullptr; },
                [this](const Uuid& node) { return node == gone_node ? nullptr : &scene; },
                node_id(9), 0};
    }
};

ClipWallTile tile_at(double x0, double x1) {
    ClipWallTile t;
    t.x0 = x0, t.y0 = 0, t.x1 = x1, t.y1 = 1;
    return t;
}

ClipWallTile node_tile(double x0, double x1, const Uuid& node) {
    ClipWallTile t = tile_at(x0, x1);
    t.node = node;
    return t;
}

ClipWallTile clip_tile(double x0, double x1, size_t clip) {
    ClipWallTile t = tile_at(x0, x1);
    t.clip = ShownClipTile{clip, std::nullopt, 0};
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
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 1u);
    EXPECT_EQ(layers.pictures[0].group, wide_scene);
    EXPECT_EQ(layers.pictures[0].alpha_mode, 1u);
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
}

TEST(WallCardTiles, WithoutAPictureATileShowsTheFlatPlaceholder) {
    Pictures pictures;
    const std::vector<ClipWallTile> tiles{node_tile(0, 1, gone_node), clip_tile(1, 2, 1)};
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(layers.pictures[i].group, solid);
        const auto& tint = layers.scene.layers[i].tint;
        EXPECT_FLOAT_EQ(tint[0], 0.07f);
        EXPECT_FLOAT_EQ(tint[1], 0.07f);
        EXPECT_FLOAT_EQ(tint[2], 0.08f);
        EXPECT_FLOAT_EQ(tint[3], 1.0f);
    }
}

// Background, the tile's clip, the node put back over it at its level (only the tile's dimming
// and opacity, not the clip's), then the clip fading in at its opacity.
TEST(WallCardTiles, LayersComeInTheWallsDrawingOrder) {
    Pictures pictures;
    ClipWallSettings settings = plain_wall();
    settings.background = {0.2f, 0.3f, 0.4f, 0.5f};
    settings.tile_dim = 0.5;
    ClipWallTile tile = clip_tile(0, 1, 0);
    tile.clip->incoming = 0;
    tile.clip->incoming_opacity = 0.25f;
    tile.dim = 0.25f;
    tile.overlay = scene_node;
    tile.overlay_opacity = 0.5f;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 4u);
    EXPECT_EQ(layers.pictures[0].group, solid);
    EXPECT_FLOAT_EQ(layers.scene.layers[0].tint[3], 0.5f);
    EXPECT_DOUBLE_EQ(layers.scene.layers[0].corners[2][0], 2.0) << "the whole wall";
    const double o = std::pow(0.75, 2.2), t = std::pow(0.5, 2.2);
    EXPECT_EQ(layers.pictures[1].group, square_clip);
    EXPECT_NEAR(layers.scene.layers[1].tint[3], o * t, 1e-6);
    EXPECT_EQ(layers.pictures[2].group, wide_scene);
    EXPECT_NEAR(layers.scene.layers[2].tint[3], 0.5 * o, 1e-6);
    EXPECT_EQ(layers.entries[2].part, 1u) << "an overlay draws no border of its own";
    EXPECT_EQ(layers.pictures[3].group, square_clip);
    EXPECT_NEAR(layers.scene.layers[3].tint[3], 0.25 * o * t, 1e-6);
}

TEST(WallCardTiles, ATilePushedInCoversTheWallAtFullStrength) {
    Pictures pictures;
    ClipWallSettings settings = plain_wall();
    settings.wall_dim = 0.5;
    ClipWallTile tile = clip_tile(1, 2, 0);
    tile.push_in = 1;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 1u);
    EXPECT_DOUBLE_EQ(layers.scene.layers[0].corners[0][0], 0.0);
    EXPECT_DOUBLE_EQ(layers.scene.layers[0].corners[2][0], 2.0);
    EXPECT_FLOAT_EQ(layers.scene.layers[0].tint[3], 1.0f);
    EXPECT_FALSE(layers.scene.layers[0].look.has_value());
}

// The inset comes before the push-in, and a tile no wider or taller than twice it keeps its size.
TEST(WallCardTiles, AnInsetShrinksATileUnlessItIsTooSmall) {
    Pictures pictures;
    ClipWallTile inset = clip_tile(0, 1, 0);
    inset.inset = 0.1;
    ClipWallTile pushed = inset;
    pushed.push_in = 0.5f;
    ClipWallTile small = clip_tile(1.5, 1.65, 0);
    small.inset = 0.1;
    const std::vector<ClipWallTile> tiles{inset, pushed, small};
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 3u);
    const auto& a = layers.scene.layers[0].corners;
    EXPECT_NEAR(a[0][0], 0.1, 1e-12);
    EXPECT_NEAR(a[0][1], 0.1, 1e-12);
    EXPECT_NEAR(a[2][0], 0.9, 1e-12);
    EXPECT_NEAR(a[2][1], 0.9, 1e-12);
    // From (0.1, 0.1)-(0.9, 0.9) half way to the wall's corners (0, 0) and (2, 1).
    const auto& b = layers.scene.layers[1].corners;
    EXPECT_NEAR(b[0][0], 0.05, 1e-12);
    EXPECT_NEAR(b[2][0], 1.45, 1e-12);
    EXPECT_NEAR(b[2][1], 0.95, 1e-12);
    const auto& c = layers.scene.layers[2].corners;
    EXPECT_NEAR(c[0][0], 1.5, 1e-12);
    EXPECT_NEAR(c[2][0], 1.65, 1e-12);
}

TEST(WallCardTiles, AVignetteDrawsTheWallInPiecesDarkerTowardsTheCorners) {
    Pictures pictures;
    ClipWallSettings settings = plain_wall();
    settings.vignette = 1;
    settings.background = {0, 0, 0, 1};
    // Half the wall wide and half as tall: ceil(0.5 x 6) = 3 pieces a side.
    ClipWallTile tile = node_tile(0, 1, scene_node);
    tile.y1 = 0.5;
    const std::vector<ClipWallTile> tiles{tile};
    const WallCardLayers layers =
        wall_card_layers(tiles, settings, wall_frame, 200, 100, pictures.all());
    ASSERT_EQ(layers.scene.layers.size(), 64u + 9u) << "the background in 8 x 8 pieces";
    const PlacedLayer& corner = layers.scene.layers[64];
    const PlacedLayer& inner = layers.scene.layers[64 + 8];  // the piece next to the middle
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

TEST(WallCardTiles, AWallOfVeryManyTilesIsDrawnWithBoundedLayers) {
    Pictures pictures;
    std::vector<ClipWallTile> tiles;
    for (size_t i = 0; i < wall_card_layer_limit + 10; ++i) {
        const double x = 2.0 * double(i) / double(wall_card_layer_limit + 10);
        tiles.push_back(clip_tile(x, x + 1e-5, 0));
    }
    const WallCardLayers layers =
        wall_card_layers(tiles, plain_wall(), wall_frame, 200, 100, pictures.all());
    EXPECT_EQ(layers.scene.layers.size(), wall_card_layer_limit);
    EXPECT_EQ(layers.entries.size(), wall_card_layer_limit);
    EXPECT_EQ(layers.pictures.size(), wall_card_layer_limit);
}

TEST(WallTileLook, AHighlightedTileWithoutAFrameGetsTheHighlightsBorder) {
    ClipWallSettings settings = plain_wall();
    settings.highlight_color = {1, 0.5f, 0, 0.8f};
    ClipWallTile tile = clip_tile(0, 1, 0);
    tile.highlight = 1;
    const std::optional<tandra::Look> look = wall_tile_look(settings, tile, 0.5, 0.9, 2.0);
    ASSERT_TRUE(look && look->border);
    // 3 units wide, grown by 8h units.
    EXPECT_DOUBLE_EQ(look->border->width, 3 * 2.0 + 0.5 * 8 * 2.0);
    ASSERT_EQ(look->border->colors.size(), 1u);
    const Rgba& c = look->border->colors[0];
    EXPECT_FLOAT_EQ(c.r, float(0.5 * 1 + 0.5 * 1 * 0.9));
    EXPECT_FLOAT_EQ(c.g, float(0.5 * 0.5 + 0.5 * 0.5 * 0.9));
    EXPECT_FLOAT_EQ(c.a, 0.5f * 0.8f);
    EXPECT_EQ(look->border->period_ms, 2000u);

    tile.push_in = 1;
    EXPECT_FALSE(wall_tile_look(settings, tile, 0.5, 0.9, 2.0)) << "pushed in: no frame";
    tile.push_in = 0;
    tile.highlight = 0;
    EXPECT_FALSE(wall_tile_look(settings, tile, 0, 0.9, 2.0)) << "no frame, no highlight";
}

TEST(WallTileLook, AWallsFrameIsScaledAndItsBorderDimmedByTheTilesBrightness) {
    ClipWallSettings settings = plain_wall();
    settings.radius = 4;
    settings.bezel = ThinBezel{};
    settings.bezel_width = 2;
    settings.bezel_color = {0.5f, 0.5f, 0.5f, 1};
    const ClipWallTile tile = clip_tile(0, 1, 0);
    const std::optional<tandra::Look> look = wall_tile_look(settings, tile, 0, 0.5, 1.5);
    ASSERT_TRUE(look && look->border);
    EXPECT_DOUBLE_EQ(look->radius, 6.0);
    EXPECT_DOUBLE_EQ(look->border->width, 3.0);
    EXPECT_FLOAT_EQ(look->border->colors[0].r, 0.25f);
    EXPECT_FLOAT_EQ(look->border->colors[0].a, 1.0f);
}

}  // namespace
}  // namespace tandra::render
