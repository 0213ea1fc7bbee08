#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/composition/layout_spine/layer_quads.h"

namespace tandra::render {
namespace {

void expect_point(LayoutPoint got, LayoutPoint want) {
    EXPECT_NEAR(got[0], want[0], 1e-12);
    EXPECT_NEAR(got[1], want[1], 1e-12);
}

TEST(CroppedPicture, CropsCutTheUvAndTheSize) {
    struct Row {
        LayoutVec pixels;
        CropPx crop;
        LayoutVec size;
        std::array<float, 4> uv;
    };
    for (const Row& row : {
             Row{{200, 100}, {}, {2, 1}, {0, 0, 1, 1}},
             Row{{200, 100}, {20, 10, 30, 40}, {1.5, 0.5}, {0.1f, 0.1f, 0.85f, 0.6f}},
             // Cut by more than the picture: one pixel stays on the cut side.
             Row{{200, 100}, {150, 0, 150, 0}, {0.01, 1}, {0.75f, 0, 0.25f, 1}},
         }) {
        SCOPED_TRACE(row.crop.left);
        const CroppedPicture got = cropped_picture(row.pixels, row.crop, 100);
        EXPECT_NEAR(got.natural_size[0], row.size[0], 1e-12);
        EXPECT_NEAR(got.natural_size[1], row.size[1], 1e-12);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got.uv[i], row.uv[i]);
    }
}

TEST(WholePixels, RoundsHalvesAwayAndHoldsToRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double size;
        uint32_t pixels;
    };
    for (Row row : {Row{0.5, 540}, Row{0.0005, 1}, Row{2.5 / 1080, 3}, Row{0, 1}, Row{-3, 1},
                    Row{1e12, 4294967295u}, Row{inf, 4294967295u}, Row{nan, 1}}) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(whole_pixels({row.size, row.size}, 1080)[0], row.pixels);
    }
}

TEST(PlaceLayerQuad, CornersFollowTheTransformAndFadeHoldsToOne) {
    LayerTransform t;
    t.x_axis = {0.5, 0};
    t.y_axis = {0, 0.25};
    t.origin = {0.1, 0.2};
    struct Row {
        std::optional<float> fade;
        float alpha;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Row row :
         {Row{std::nullopt, 0.8f}, Row{1.5f, 0.8f}, Row{-1, 0}, Row{0.5f, 0.4f}, Row{nan, 0.8f}}) {
        QuadLook look;
        look.tint = {1, 0.5f, 0.25f, 0.8f};
        look.blend = BlendMode::screen;
        look.fade_level = row.fade;
        const PlacedLayer q = place_layer_quad(t, look);
        expect_point(q.corners[0], {0.1, 0.2});
        expect_point(q.corners[1], {0.6, 0.2});
        expect_point(q.corners[2], {0.6, 0.45});
        expect_point(q.corners[3], {0.1, 0.45});
        EXPECT_FLOAT_EQ(q.tint[3], row.alpha);
        EXPECT_FLOAT_EQ(q.tint[1], 0.5f);
        EXPECT_EQ(q.pipeline, static_cast<uint8_t>(BlendMode::screen));
        EXPECT_EQ(q.crop, look.uv);
    }
}

TEST(PlaceLayerQuad, AnEffectMarginPadsThePictureInPlace) {
    LayerTransform t;
    t.x_axis = {1, 0};
    t.y_axis = {0, 0.5};
    QuadLook look;
    // A 100 x 50 pixel picture (reference height 100) padded by 10 pixels.
    const PlacedLayer q = place_layer_quad_with_margin(t, look, 10, {1, 0.5}, 100);
    expect_point(q.corners[0], {-0.1, -0.1});
    expect_point(q.corners[2], {1.1, 0.6});
    EXPECT_FLOAT_EQ(q.crop[0], 0.0f);
    EXPECT_FLOAT_EQ(q.crop[2], 1.0f);
    EXPECT_FLOAT_EQ(q.crop[3], 1.0f);
    // No margin: the plain quad.
    const PlacedLayer plain = place_layer_quad_with_margin(t, look, 0, {1, 0.5}, 100);
    expect_point(plain.corners[2], {1, 0.5});
    EXPECT_EQ(plain.crop, look.uv);

    // A cropped picture keeps its cut: the shown right half of a 200-pixel-wide source.
    look.uv = {0.5f, 0, 1, 1};
    const PlacedLayer half = place_layer_quad_with_margin(t, look, 10, {1, 0.5}, 100);
    EXPECT_FLOAT_EQ(half.crop[0], float(100.0 / 220.0));
    EXPECT_FLOAT_EQ(half.crop[2], 1.0f);
}

TEST(FittedSceneQuad, LetterboxesTheScenePicture) {
    const Uuid scene{{1}};
    struct Row {
        LayoutVec frame;
        double aspect;
        LayoutPoint top_left, bottom_right;
    };
    for (const Row& row : {
             // A 16:9 scene on a 9:16 canvas: the full width, centred vertically.
             Row{{16.0 / 9.0, 1},
                 9.0 / 16.0,
                 {0, 0.5 - 81.0 / 512.0},
                 {9.0 / 16.0, 0.5 + 81.0 / 512.0}},
             // A square scene on a wide canvas: the full height, centred across.
             Row{{1, 1}, 2, {0.5, 0}, {1.5, 1}},
             // A zero-width frame: the height decides.
             Row{{0, 1}, 2, {1, 0}, {1, 1}},
         }) {
        SCOPED_TRACE(row.aspect);
        const PlacedLayer q = fitted_scene_quad(scene, row.frame, row.aspect);
        expect_point(q.corners[0], row.top_left);
        expect_point(q.corners[2], row.bottom_right);
        EXPECT_EQ(q.nested_scene, scene);
        EXPECT_EQ(q.tint, (std::array<float, 4>{1, 1, 1, 1}));
        EXPECT_EQ(q.pipeline, 0);
    }
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(GrowLayerForBorder, ThePictureKeepsItsPlaceInsideTheGrownQuad) {
    struct Row {
        const char* name;
        std::array<LayoutPoint, 4> corners;
        std::array<float, 4> crop;
        double border;
        std::array<LayoutPoint, 4> want_corners;
        std::array<float, 4> want_crop;
    };
    // A 100 x 50 picture on a quad of 1 x 0.5; a border of 10 adds 0.1 on every side.
    const Row rows[] = {
        {"an upright quad",
         {LayoutPoint{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}},
         {0, 0, 1, 1},
         10,
         {LayoutPoint{-0.1, -0.1}, {1.1, -0.1}, {1.1, 0.6}, {-0.1, 0.6}},
         {0, 0, 1, 1}},
        // Turned a quarter: the border grows along the quad's own edges.
        {"a turned quad",
         {LayoutPoint{0.5, 0}, {0.5, 1}, {0, 1}, {0, 0}},
         {0, 0, 1, 1},
         10,
         {LayoutPoint{0.6, -0.1}, {0.6, 1.1}, {-0.1, 1.1}, {-0.1, -0.1}},
         {0, 0, 1, 1}},
        // The right half shown: the border is 10 of its 50 pixels, and the crop moves into
        // the 120 x 70 padded picture.
        {"a cropped picture",
         {LayoutPoint{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}},
         {0.5f, 0, 1, 1},
         10,
         {LayoutPoint{-0.2, -0.1}, {1.2, -0.1}, {1.2, 0.6}, {-0.2, 0.6}},
         {50.0f / 120, 0, 1, 1}},
        {"no border",
         {LayoutPoint{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}},
         {0, 0, 1, 1},
         0,
         {LayoutPoint{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}},
         {0, 0, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlacedLayer layer;
        layer.corners = row.corners;
        layer.crop = row.crop;
        grow_layer_for_border(layer, row.border, 100, 50);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(layer.corners[k][0], row.want_corners[k][0], 1e-9);
            EXPECT_NEAR(layer.corners[k][1], row.want_corners[k][1], 1e-9);
            EXPECT_NEAR(layer.crop[k], row.want_crop[k], 1e-6);
        }
        EXPECT_EQ(layer.plain_picture, row.border == 0);
    }
}

TEST(GrowLayerForBorder, ALooksLocalCornersGrowWithTheQuad) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}};
    layer.look = Look{};
    layer.local = {{{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}};
    grow_layer_for_border(layer, 10, 100, 50);
    // The look's shape stays where the frame is; the grown part lies outside it.
    EXPECT_NEAR(layer.local[0][0], -0.1, 1e-6);
    EXPECT_NEAR(layer.local[0][1], -0.1, 1e-6);
    EXPECT_NEAR(layer.local[2][0], 1.1, 1e-6);
    EXPECT_NEAR(layer.local[2][1], 0.6, 1e-6);
}

}  // namespace
}  // namespace tandra::render
