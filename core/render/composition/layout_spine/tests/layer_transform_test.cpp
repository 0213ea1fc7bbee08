#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {
namespace {

constexpr double kTol = 1e-12;

Placement free_placement(Transform t) { return Free{std::move(t)}; }

void expect_vec(LayoutVec got, LayoutVec want) {
    EXPECT_NEAR(got[0], want[0], kTol);
    EXPECT_NEAR(got[1], want[1], kTol);
}

TEST(LayerTransform, FullCanvasIgnoresTheStoredTransform) {
    const LayerTransform t = layer_transform(FullCanvas{}, {0.5, 0.25}, {16.0 / 9.0, 1});
    expect_vec(t.x_axis, {16.0 / 9.0, 0});
    expect_vec(t.y_axis, {0, 1});
    expect_vec(t.origin, {0, 0});
    EXPECT_FALSE(t.clipped);
}

TEST(LayerTransform, PlacementsWithoutBounds) {
    struct Row {
        const char* name;
        Transform transform;
        LayoutVec x_axis, y_axis, origin;
    };
    Transform plain;
    plain.pos = {0.25, 0.5};
    Transform mirrored = plain;
    mirrored.scale = {-1, 1};
    Transform anchored = plain;
    anchored.anchor = {0.5, 0.5};
    anchored.scale = {2, 2};
    Transform turned;
    turned.rotation = 90;
    Transform sheared;
    sheared.skew = 45;
    // A 0.5 x 0.25 picture on a frame of height 1.
    for (const Row& row : {
             Row{"plain", plain, {0.5, 0}, {0, 0.25}, {0.25, 0.5}},
             // Mirrored left to right, in the same box: origin moves to the box's right edge.
             Row{"mirrored", mirrored, {-0.5, 0}, {0, 0.25}, {0.75, 0.5}},
             // The anchor (box centre) sits at pos.
             Row{"anchored", anchored, {1, 0}, {0, 0.5}, {-0.25, 0.25}},
             // Clockwise on screen: the x axis goes down.
             Row{"turned", turned, {0, 0.5}, {-0.25, 0}, {0, 0}},
             Row{"sheared", sheared, {0.5, 0}, {0.25, 0.25}, {0, 0}},
         }) {
        SCOPED_TRACE(row.name);
        const LayerTransform t = layer_transform(free_placement(row.transform), {0.5, 0.25}, {1, 1});
        expect_vec(t.x_axis, row.x_axis);
        expect_vec(t.y_axis, row.y_axis);
        expect_vec(t.origin, row.origin);
        EXPECT_FALSE(t.clipped);
    }
}

TEST(LayerTransform, BoundsKindsFitTheirBox) {
    struct Row {
        BoundsKind kind;
        LayoutVec picture;
        LayoutVec box;
        LayoutVec align;
        LayoutVec x_axis, y_axis, origin;
    };
    const Row rows[] = {
        // A 2:1 picture in a unit square: fit halves it and centres it vertically.
        {BoundsKind::fit, {2, 1}, {1, 1}, {0, 0.5}, {1, 0}, {0, 0.5}, {0, 0.25}},
        {BoundsKind::fit, {2, 1}, {1, 1}, {0, 1}, {1, 0}, {0, 0.5}, {0, 0.5}},
        {BoundsKind::stretch, {2, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {0, 0}},
        // Fill covers the box; the middle half is shown when cut.
        {BoundsKind::fill, {2, 1}, {1, 1}, {0.5, 0.5}, {2, 0}, {0, 1}, {-0.5, 0}},
        {BoundsKind::scale_to_width, {2, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0.5}, {0, 0}},
        {BoundsKind::scale_to_height, {2, 1}, {1, 1}, {0, 0}, {2, 0}, {0, 1}, {0, 0}},
        // Max only never enlarges a picture smaller than its box...
        {BoundsKind::max_only, {0.5, 0.25}, {1, 1}, {0, 0}, {0.5, 0}, {0, 0.25}, {0, 0}},
        // ...but shrinks one larger than it.
        {BoundsKind::max_only, {4, 2}, {1, 1}, {0, 0}, {1, 0}, {0, 0.5}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        Transform t;
        t.bounds = Bounds{row.kind, {row.box[0], row.box[1]}, {row.align[0], row.align[1]}, false};
        const LayerTransform got = layer_transform(free_placement(t), row.picture, {1, 1});
        expect_vec(got.x_axis, row.x_axis);
        expect_vec(got.y_axis, row.y_axis);
        expect_vec(got.origin, row.origin);
        EXPECT_FALSE(got.clipped);
    }
}

TEST(LayerTransform, CuttingToBoundsGivesTheVisibleWindow) {
    struct Row {
        BoundsKind kind;
        LayoutVec scale;
        bool clipped;
        LayoutVec window_min, window_max;
    };
    for (const Row& row : {Row{BoundsKind::fill, {1, 1}, true, {0.25, 0}, {0.75, 1}},
                           Row{BoundsKind::fill, {-1, 1}, true, {0.25, 0}, {0.75, 1}},
                           Row{BoundsKind::fit, {1, 1}, false, {0, 0}, {1, 1}}}) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        Transform t;
        t.scale = {row.scale[0], row.scale[1]};
        t.bounds = Bounds{row.kind, {1, 1}, {0.5, 0.5}, true};
        const LayerTransform got = layer_transform(free_placement(t), {2, 1}, {1, 1});
        EXPECT_EQ(got.clipped, row.clipped);
        if (row.clipped) {
            expect_vec(got.window_min, row.window_min);
            expect_vec(got.window_max, row.window_max);
        }
    }
}

TEST(LayerTransform, PictureSizeIsInHeightsOfTheFrame) {
    Transform t;
    const LayerTransform got = layer_transform(free_placement(t), {2, 1}, {4, 2});
    expect_vec(got.picture_size, {1, 0.5});
    expect_vec(got.x_axis, {1, 0});
}

TEST(NarrowedToWindow, ACutLayerDrawsOnlyItsWindow) {
    Transform t;
    t.bounds = Bounds{BoundsKind::fill, {1, 1}, {0.5, 0.5}, true};
    const LayerTransform full = layer_transform(free_placement(t), {2, 1}, {1, 1});
    const NarrowedLayer n = narrowed_to_window(full, {0, 0, 1, 0.5f});
    // The window is the unit square of the box.
    expect_vec(n.transform.origin, {0, 0});
    expect_vec(n.transform.x_axis, {1, 0});
    expect_vec(n.transform.y_axis, {0, 1});
    EXPECT_FLOAT_EQ(n.uv[0], 0.25f);
    EXPECT_FLOAT_EQ(n.uv[1], 0.0f);
    EXPECT_FLOAT_EQ(n.uv[2], 0.75f);
    EXPECT_FLOAT_EQ(n.uv[3], 0.5f);

    Transform plain;
    const LayerTransform open = layer_transform(free_placement(plain), {2, 1}, {1, 1});
    const NarrowedLayer same = narrowed_to_window(open, {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(same.uv, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    expect_vec(same.transform.x_axis, {2, 0});
}

}  // namespace
}  // namespace tandra::render
