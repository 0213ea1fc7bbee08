#include "render/passes/move_transition/layer_shape.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tandra::render {
namespace {

constexpr double degree = std::numbers::pi / 180;

Look single_radius(double r) {
    Look look;
    look.radius = r;
    return look;
}

Look with_border(Look look, double width, std::vector<Rgba> colours, double glow = 0) {
    Border border;
    border.width = width;
    border.colors = std::move(colours);
    border.glow = glow;
    look.border = border;
    return look;
}

LayerShape shape(LayoutVec corner, double w, double h, double angle,
                 std::optional<Look> rounding = std::nullopt, double keep_inside = 0) {
    return LayerShape{std::move(rounding), corner, w, h, angle, keep_inside};
}

LayerTransform map(LayoutVec x, LayoutVec y, LayoutVec origin = {0, 0}) {
    LayerTransform m;
    m.x_axis = x;
    m.y_axis = y;
    m.origin = origin;
    return m;
}

TEST(InterpolateLayerShape, BlendsTheFrameAndTurnsTheShortWay) {
    const LayerShape a = shape({0, 0}, 1, 0.5, 350 * degree, single_radius(4), 2);
    const LayerShape b = shape({1, 2}, 3, 1.5, 10 * degree, single_radius(8), 4);
    const LayerShape half = interpolate_layer_shape(0.5, std::nullopt, a, b);
    EXPECT_DOUBLE_EQ(half.angle, 360 * degree);
    EXPECT_EQ(half.corner, (LayoutVec{0.5, 1}));
    EXPECT_DOUBLE_EQ(half.width, 2);
    EXPECT_DOUBLE_EQ(half.height, 1);
    EXPECT_DOUBLE_EQ(half.keep_inside, 3);
    ASSERT_TRUE(half.rounding);
    EXPECT_DOUBLE_EQ(half.rounding->radius, 6);
    EXPECT_EQ(half.rounding->radii, std::nullopt);

    // Just outside 0 ... 1 each end is exact, corners and all.
    const LayerShape bordered =
        shape({0, 0}, 1, 1, 0, with_border(single_radius(3), 5, {{1, 0, 0, 1}}));
    EXPECT_EQ(interpolate_layer_shape(-0.01, std::nullopt, bordered, b), bordered);
    EXPECT_EQ(interpolate_layer_shape(1.01, std::nullopt, bordered, b), b);

    // The glide's extra map applies after blending.
    const LayerShape mapped = interpolate_layer_shape(
        0.5, map({2, 0}, {0, 2}, {1, 0}), shape({0, 0}, 1, 1, 0), shape({1, 1}, 1, 1, 0));
    EXPECT_EQ(mapped.corner, (LayoutVec{2, 1}));
    EXPECT_DOUBLE_EQ(mapped.width, 2);
}

TEST(InterpolateLayerShape, ARoundingOnOneSideOnlyRunsToSquareCorners) {
    const LayerShape rounded = shape({0, 0}, 1, 1, 0, single_radius(10));
    const LayerShape square = shape({0, 0}, 1, 1, 0);
    const LayerShape half = interpolate_layer_shape(0.5, std::nullopt, rounded, square);
    ASSERT_TRUE(half.rounding);
    EXPECT_EQ(half.rounding->radii, (CornerRadii{5, 5, 5, 5}));
    EXPECT_EQ(interpolate_layer_shape(0.75, std::nullopt, square, square).rounding, std::nullopt);

    // The corner shape is the incoming side's: square corners turning into a circle keep it.
    Look circle = single_radius(0);
    circle.shape = Shape::circle;
    EXPECT_TRUE(interpolate_layer_shape(0.5, std::nullopt, square, shape({0, 0}, 1, 1, 0, circle))
                    .rounding);

    // Alone, a rounding only the outgoing side has goes at once.
    EXPECT_EQ(interpolate_shape_rounding(single_radius(10), std::nullopt, 0.1), std::nullopt);
    EXPECT_EQ(interpolate_shape_rounding(std::nullopt, single_radius(10), 0.1), single_radius(10));
}

TEST(InterpolateShapeRounding, BlendsCornersAndBorders) {
    const Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    Look four = single_radius(2);
    four.radii = CornerRadii{0, 4, 8, 12};
    const Look from = with_border(single_radius(4), 2, {red}, 1);
    const Look to = with_border(four, 4, {blue, green}, 3);
    const auto half = interpolate_shape_rounding(from, to, 0.5);
    ASSERT_TRUE(half && half->border);
    EXPECT_DOUBLE_EQ(half->radius, 3);
    EXPECT_EQ(half->radii, (CornerRadii{2, 4, 6, 8}));
    EXPECT_DOUBLE_EQ(half->border->width, 3);
    EXPECT_DOUBLE_EQ(half->border->glow, 2);
    EXPECT_EQ(half->border->colors, (std::vector<Rgba>{{0.5f, 0, 0.5f, 1}, {0.5f, 0.5f, 0, 1}}));
    EXPECT_EQ(interpolate_shape_rounding(from, to, 1), to);
}

TEST(CarryRoundingThroughScale, ScalesOnlyThroughATurnWithOneScale) {
    Look four = with_border(single_radius(3), 2, {}, 1);
    four.radii = CornerRadii{1, 2, 3, 4};
    const auto doubled = carry_rounding_through_scale(four, map({2, 0}, {0, 2}), 1);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->radii, (CornerRadii{2, 4, 6, 8}));
    EXPECT_DOUBLE_EQ(doubled->radius, 6);
    EXPECT_DOUBLE_EQ(doubled->border->width, 4);
    EXPECT_DOUBLE_EQ(doubled->border->glow, 2);

    const auto turned = carry_rounding_through_scale(four, map({0, 2}, {-2, 0}), 1);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->radii, (CornerRadii{2, 4, 6, 8}));
    EXPECT_EQ(carry_rounding_through_scale(four, map({2, 0}, {0, 2}), 2), four);
    EXPECT_EQ(carry_rounding_through_scale(four, map({2, 0}, {0, 1}), 1), std::nullopt);
    EXPECT_EQ(carry_rounding_through_scale(four, map({1, 0.5}, {0, 1}), 1), std::nullopt);
}

TEST(TransformLayerShape, MovesTurnsAndScalesTheShape) {
    Look look = with_border(single_radius(5), 2, {});
    const LayerShape s = shape({0.1, 0.2}, 0.3, 0.4, 0, look, 1.5);
    const LayerShape scaled = transform_layer_shape(s, map({2, 0}, {0, 2}, {1, 0.5}));
    EXPECT_DOUBLE_EQ(scaled.corner[0], 1.2);
    EXPECT_DOUBLE_EQ(scaled.corner[1], 0.9);
    EXPECT_DOUBLE_EQ(scaled.width, 0.6);
    EXPECT_DOUBLE_EQ(scaled.height, 0.8);
    EXPECT_DOUBLE_EQ(scaled.keep_inside, 3);
    EXPECT_DOUBLE_EQ(scaled.rounding->radius, 10);
    EXPECT_DOUBLE_EQ(scaled.rounding->border->width, 2);

    const LayerShape turned = transform_layer_shape(s, map({0, 1}, {-1, 0}));
    EXPECT_DOUBLE_EQ(turned.angle, 90 * degree);
    EXPECT_DOUBLE_EQ(turned.width, 0.3);
    EXPECT_DOUBLE_EQ(turned.height, 0.4);

    // A mirror leaves no height across the width side.
    EXPECT_EQ(transform_layer_shape(s, map({-1, 0}, {0, 1})).height, 0);
    // Skew is dropped: only the height across the width side stays.
    EXPECT_DOUBLE_EQ(transform_layer_shape(s, map({1, 0}, {0.5, 1})).height, 0.4);
}

}  // namespace
}  // namespace tandra::render
