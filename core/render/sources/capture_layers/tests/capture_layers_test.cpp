#include "render/sources/capture_layers/capture_layers.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

CanvasQuad box(double x0, double y0, double x1, double y1) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

CaptureLayer layer(CanvasQuad corners, bool covers = false) {
    CaptureLayer l;
    l.corners = corners;
    l.covers = covers;
    return l;
}

TEST(CaptureLayers, PointsInsideTheQuadAndEveryClip) {
    CaptureLayer l = layer(box(0, 0, 100, 50));
    EXPECT_TRUE(point_in_capture_layer(l, {10, 10}));
    EXPECT_FALSE(point_in_capture_layer(l, {110, 10}));
    // Either winding.
    CaptureLayer reversed = layer({{{0, 0}, {0, 50}, {100, 50}, {100, 0}}});
    EXPECT_TRUE(point_in_capture_layer(reversed, {10, 10}));
    // A region is passed by any one of its quads; every region must be passed.
    l.clips = {{box(0, 0, 20, 20), box(50, 0, 60, 50)}, {box(0, 0, 100, 15)}};
    EXPECT_TRUE(point_in_capture_layer(l, {10, 10}));
    EXPECT_TRUE(point_in_capture_layer(l, {55, 10}));
    EXPECT_FALSE(point_in_capture_layer(l, {55, 30}));
    EXPECT_FALSE(point_in_capture_layer(l, {30, 10}));
    l.clips.push_back({});  // an empty region lets nothing through
    EXPECT_FALSE(point_in_capture_layer(l, {10, 10}));
    // A layer squeezed to a line is never inside.
    EXPECT_FALSE(point_in_capture_layer(layer(box(0, 10, 100, 10)), {50, 10}));
    EXPECT_FALSE(point_in_capture_layer(layer(box(5, 5, 5, 5)), {5, 5}));
}

TEST(CaptureLayers, CoverageUnderTheLayersAbove) {
    // Fully under an opaque full-canvas layer drawn above it.
    const std::vector<CaptureLayer> hidden = {layer(box(0, 0, 100, 100)),
                                              layer(box(0, 0, 1920, 1080), true)};
    const CaptureCoverage all = measure_coverage(hidden, 0);
    EXPECT_EQ(all.inside, 64u * 64);
    EXPECT_EQ(all.covered, all.inside);
    EXPECT_EQ(all.centre, (CanvasPoint{0, 0}));
    // A layer above that does not cover (0.99 opacity, say) hides nothing; one below neither.
    const std::vector<CaptureLayer> seen = {layer(box(0, 0, 1920, 1080), true),
                                            layer(box(0, 0, 100, 100)),
                                            layer(box(0, 0, 1920, 1080), false)};
    const CaptureCoverage open = measure_coverage(seen, 1);
    EXPECT_EQ(open.covered, 0u);
    EXPECT_DOUBLE_EQ(open.centre[0], 50);
    EXPECT_DOUBLE_EQ(open.centre[1], 50);
    // The right half covered: the centre moves into the left half.
    const std::vector<CaptureLayer> half = {layer(box(0, 0, 100, 100)),
                                            layer(box(50, 0, 100, 100), true)};
    const CaptureCoverage left = measure_coverage(half, 0);
    EXPECT_EQ(left.covered, left.inside / 2);
    EXPECT_DOUBLE_EQ(left.centre[0], 25);
    // Clipped to its left half (a nested scene cropped): only those samples count.
    CaptureLayer cropped = layer(box(0, 0, 100, 100));
    cropped.clips = {{box(0, 0, 50, 100)}};
    const std::vector<CaptureLayer> one = {cropped};
    EXPECT_EQ(measure_coverage(one, 0).inside, 64u * 32);
}

}  // namespace
}  // namespace tandra::render
