// A wall drawn into its picture: each tile shows its clip's picture at its place, cut by the
// crop margins and narrowed to the tile's shape, a tile without a picture is the flat
// placeholder, a tile pushed in all the way covers the wall, and an invisible tile adds nothing.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "render/sources/clip_walls_on_air/wall_picture.h"

namespace tandra::render {
namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0};
constexpr Rgb placeholder{wall_placeholder_rgb[0], wall_placeholder_rgb[1],
                          wall_placeholder_rgb[2]};

// A picture of vertical bands of colour, equally wide, left to right.
WallClipPicture bands(std::vector<Rgb> colours, uint32_t width, uint32_t height) {
    WallClipPicture p{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgb& c = colours[x * colours.size() / width];
            uint8_t* px = &p.rgba[(size_t{y} * width + x) * 4];
            px[0] = uint8_t(c[0]), px[1] = uint8_t(c[1]), px[2] = uint8_t(c[2]), px[3] = 255;
        }
    }
    return p;
}

ClipWallTile tile_at(double x0, double y0, double x1, double y1, size_t clip) {
    ClipWallTile t;
    t.x0 = x0, t.y0 = y0, t.x1 = x1, t.y1 = y1;
    t.clip = ShownClipTile{clip, std::nullopt, 0};
    return t;
}

// Plain brightness: no wall or tile dimming, no vignette, a black background.
ClipWallSettings plain() {
    ClipWallSettings s;
    s.wall_dim = 0;
    s.tile_dim = 0;
    s.vignette = 0;
    s.background = {0, 0, 0, 1};
    s.bezel = NoBezel{};
    s.radius = 0;
    return s;
}

struct Probe {
    uint32_t x, y;
    Rgb want;
    int alpha = 255;
};

struct PictureCase {
    const char* name;
    std::vector<ClipWallTile> tiles;
    std::function<void(ClipWallSettings&)> tweak;
    std::vector<Probe> probes;
};

// The frame is 2 x 1 wall units drawn 80 x 40 pixels; clip 0 is red, 1 blue, 2 green | red,
// 3 a wide green | red | green, 4 has no picture.
class WallPictureDrawing : public testing::TestWithParam<PictureCase> {};

TEST_P(WallPictureDrawing, PixelsShowWhatEachTileShows) {
    const PictureCase& c = GetParam();
    const std::vector<WallClipPicture> pictures{bands({red}, 8, 8), bands({blue}, 8, 8),
                                                bands({green, red}, 20, 10),
                                                bands({green, red, green}, 48, 12)};
    ClipWallSettings settings = plain();
    if (c.tweak) {
        c.tweak(settings);
    }
    const std::vector<uint8_t> pixels = draw_wall_picture(
        c.tiles, settings, {2, 1}, 80, 40,
        [&](size_t clip) { return clip < pictures.size() ? &pictures[clip] : nullptr; });
    ASSERT_EQ(pixels.size(), 80u * 40 * 4);
    for (const Probe& p : c.probes) {
        const uint8_t* px = &pixels[(size_t{p.y} * 80 + p.x) * 4];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(px[k], p.want[k], 2) << "pixel " << p.x << "," << p.y << " channel " << k;
        }
        EXPECT_NEAR(px[3], p.alpha, 2) << "pixel " << p.x << "," << p.y << " alpha";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, WallPictureDrawing,
    testing::Values(
        PictureCase{"TwoTilesShowTheirClipsAtTheirPlaces",
                    {tile_at(0.05, 0.05, 0.95, 0.95, 0), tile_at(1.05, 0.05, 1.95, 0.95, 1)},
                    {},
                    {{20, 20, red}, {60, 20, blue}, {40, 20, black}, {0, 0, black}}},
        PictureCase{"ATileWithoutAPictureIsThePlaceholder",
                    {tile_at(0, 0, 1, 1, 4)},
                    {},
                    {{20, 20, placeholder}, {60, 20, black}}},
        PictureCase{"ATilePushedInCoversTheWall",
                    {[] {
                        ClipWallTile t = tile_at(1.5, 0.5, 1.9, 0.9, 1);
                        t.push_in = 1;
                        return t;
                    }()},
                    {},
                    {{0, 0, blue}, {79, 39, blue}}},
        PictureCase{"AnInvisibleTileAddsNothing",
                    {[] {
                        ClipWallTile t = tile_at(0, 0, 2, 1, 0);
                        t.opacity = 0;
                        return t;
                    }()},
                    {},
                    {{40, 20, black}}},
        // 0.6 acts as 0.45: the window still starts in the green half.
        PictureCase{"ACropBeyondItsLimitIsHeldTo045",
                    {tile_at(0, 0, 2, 1, 2)},
                    [](ClipWallSettings& s) { s.crop_left = 0.6; },
                    {{0, 20, green}, {79, 20, red}}},
        // A 4:1 picture in a 1:1 tile keeps its middle quarter: red from edge to edge.
        PictureCase{"AWidePictureIsNarrowedToTheTilesShape",
                    {tile_at(0, 0, 1, 1, 3)},
                    {},
                    {{0, 20, red}, {39, 20, red}}},
        PictureCase{"AnIncomingClipFadesInOverTheTile",
                    {[] {
                        ClipWallTile t = tile_at(0, 0, 2, 1, 0);
                        t.clip->incoming = 1;
                        t.clip->incoming_opacity = 0.5f;
                        return t;
                    }()},
                    {},
                    {{40, 20, {128, 0, 128}}}},
        // The wall dim makes the background (1 - 0.5)^2.2 opaque: what lies under
        // the wall shows through it (the colours are premultiplied).
        PictureCase{"TheWallDimMakesTheBackgroundSeeThrough",
                    {},
                    [](ClipWallSettings& s) {
                        s.background = {1, 1, 1, 1};
                        s.wall_dim = 0.5;
                    },
                    {{40, 20, {55, 55, 55}, 55}}},
        // A 3 px bezel inside the tile's edge and corners rounded by 8 px, which
        // leave the wall's background at the tile's very corner.
        PictureCase{"AThinBezelFramesTheTileWithRoundedCorners",
                    {tile_at(0, 0, 1, 1, 0)},
                    [](ClipWallSettings& s) {
                        s.bezel = ThinBezel{};
                        s.bezel_width = 3;
                        s.bezel_color = {0, 1, 0, 1};
                        s.radius = 8;
                    },
                    {{0, 0, black}, {1, 20, green}, {20, 1, green}, {20, 20, red}}},
        // Without a frame a highlighted tile gets a border of the highlight
        // colour: 3 px, grown by 8 px at full highlight.
        PictureCase{"AHighlightedTileGetsABorderOfTheHighlightColour",
                    {[] {
                        ClipWallTile t = tile_at(0, 0, 1, 1, 0);
                        t.highlight = 1;
                        return t;
                    }()},
                    [](ClipWallSettings& s) {
                        s.highlight_strength = 1;
                        s.highlight_color = {1, 1, 1, 1};
                    },
                    {{1, 20, {255, 255, 255}}, {9, 20, {255, 255, 255}}, {20, 20, red}}},
        PictureCase{"ATilePushedInAllTheWayHasNoFrame",
                    {[] {
                        ClipWallTile t = tile_at(0, 0, 1, 1, 0);
                        t.push_in = 1;
                        return t;
                    }()},
                    [](ClipWallSettings& s) {
                        s.bezel = ThinBezel{};
                        s.bezel_width = 3;
                        s.bezel_color = {0, 1, 0, 1};
                    },
                    {{1, 20, red}, {0, 0, red}}},
        // A full vignette leaves the middle alone and darkens the corners to
        // nothing, the tile's picture and the background under it alike.
        PictureCase{"AFullVignetteDarkensTheCornersOnly",
                    {tile_at(0, 0, 2, 1, 0)},
                    [](ClipWallSettings& s) { s.vignette = 1; },
                    {{40, 20, red}, {0, 0, black, 0}, {79, 39, black, 0}}}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

struct SizeCase {
    ClipWallFrameSize frame;
    double reference_height;
    uint32_t largest;
    uint32_t width, height;
};

// A wall's picture is its frame at the reference height, but never past the card's largest
// texture or 4096 pixels a side, however large a size its settings give.
TEST(WallPictureSizes, TheFrameAtTheReferenceHeightWithinTheLimits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const SizeCase cases[] = {
        {{16.0 / 9, 1}, 1080, 8192, 1920, 1080}, {{16.0 / 9, 1}, 1080, 1024, 1024, 576},
        {{100, 1}, 1080, 16384, 4096, 41},       {{1e6, 1e6}, 1080, 16384, 4096, 4096},
        {{1e-6, 1}, 1080, 8192, 1, 1080},        {{16.0 / 9, 1}, nan, 8192, 2, 1},
        {{nan, 1}, 1080, 8192, 1, 1080},
    };
    for (const SizeCase& c : cases) {
        const auto [w, h] = wall_picture_size(c.frame, c.reference_height, c.largest);
        EXPECT_EQ(w, c.width) << c.frame.width << " x " << c.frame.height;
        EXPECT_EQ(h, c.height) << c.frame.width << " x " << c.frame.height;
    }
}

TEST(WallCropMargins, AreHeldTo0To045AndNotFiniteCountsAsNone) {
    EXPECT_DOUBLE_EQ(wall_crop_margin(0.6), 0.45);
    EXPECT_DOUBLE_EQ(wall_crop_margin(-1), 0);
    EXPECT_DOUBLE_EQ(wall_crop_margin(0.2), 0.2);
    EXPECT_DOUBLE_EQ(wall_crop_margin(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(wall_crop_margin(std::numeric_limits<double>::infinity()), 0);
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

// A wall playing proxies: the proxy's frames are made with the wall's crop, so the tile cuts
// nothing more; a player of the clip's own file is cut by the wall.
TEST(WallClipCrop, FramesAlreadyCutAreNotCutAgain) {
    ClipWallSettings settings = plain();
    settings.crop_left = 0.3;
    settings.crop_top = 0.1;
    settings.crop_right = std::numeric_limits<double>::quiet_NaN();
    settings.crop_bottom = 0.6;
    const std::array<double, 4> by_the_wall{0.3, 0.1, 0, 0.45};
    struct CropCase {
        const char* name;
        bool is_proxy;
        std::array<double, 4> player_crop;  // as the player took it from the settings
        std::array<double, 4> margins;
    };
    const CropCase cases[] = {
        {"a proxy made with the crop", true, {0.3, 0.1, 0, 0.45}, {0, 0, 0, 0}},
        {"a proxy cut on one side only", true, {0, 0, 0, 0.0001}, {0, 0, 0, 0}},
        {"a proxy made without a crop", true, {0, 0, 0, 0}, by_the_wall},
        {"the clip's own file while its proxy is made", false, {0.3, 0.1, 0, 0.45}, by_the_wall},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.name);
        clip_walls::WallPlayer player;
        player.is_proxy = c.is_proxy;
        player.crop = c.player_crop;
        EXPECT_EQ(clip_crop_margins(settings, clip_walls::clip_frame_crop(player)), c.margins);
    }

    // Drawn: green on the left quarter of a frame of the tile's shape, red beyond. Cut by 0.3
    // on the left, the tile's left edge is red; already cut, the frame is shown whole and its
    // edge is green.
    settings = plain();
    settings.crop_left = 0.3;
    const WallClipPicture frame = bands({green, red, red, red}, 20, 10);
    const std::vector<ClipWallTile> tiles{tile_at(0, 0, 2, 1, 0)};
    for (const bool cut_already : {false, true}) {
        SCOPED_TRACE(cut_already ? "a proxy's frame" : "the clip's own frame");
        clip_walls::WallPlayer player;
        player.is_proxy = cut_already;
        player.crop = {0.3, 0, 0, 0};
        const std::array<double, 4> margins =
            clip_crop_margins(settings, clip_walls::clip_frame_crop(player));
        const std::vector<uint8_t> pixels = draw_wall_picture(
            tiles, settings, {2, 1}, 80, 40, [&](size_t) { return &frame; },
            [&](size_t) { return margins; });
        const uint8_t* left = &pixels[(size_t{20} * 80 + 0) * 4];
        const Rgb want = cut_already ? green : red;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(left[k], want[k], 2) << "channel " << k;
        }
    }
}

}  // namespace
}  // namespace tandra::render
