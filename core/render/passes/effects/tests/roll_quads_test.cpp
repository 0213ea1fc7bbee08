#include "render/passes/effects/roll_quads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tandra::render {
namespace {

// A stand-in quad: what it was cut to, and its factors.
struct TestQuad {
    explicit TestQuad(int of_layer) : layer(of_layer) {}
    int layer = 0;
    PartRect part;
    PartRect second;
    CornerFactors first{1, 1, 1, 1};
    CornerFactors second_set{1, 1, 1, 1};
};

std::vector<TestQuad> roll(std::vector<TestQuad>& quads, RollEdge edge, double p,
                           std::optional<double> curl) {
    return roll_quads(
        std::span<TestQuad>(quads), edge, p, curl,
        [](const TestQuad& quad, const PartRect& part, const PartRect& second) {
            TestQuad cut = quad;
            cut.part = part;
            cut.second = second;
            return cut;
        },
        [](TestQuad& quad, const CornerFactors& first, const CornerFactors& second) {
            quad.first = first;
            quad.second_set = second;
        });
}

TEST(RollQuads, FullProgressKeepsQuadsWholeWithoutShading) {
    std::vector<TestQuad> quads{TestQuad(1), TestQuad(2)};
    for (RollEdge edge : {RollEdge::left, RollEdge::right, RollEdge::top, RollEdge::bottom}) {
        auto shades = roll(quads, edge, 1.0, std::nullopt);
        EXPECT_TRUE(shades.empty());
        EXPECT_EQ(quads[0].part, (PartRect{0, 1, 0, 1}));
    }
}

TEST(RollQuads, NoProgressFromTheLeftCutsToNothingWithTwoBands) {
    std::vector<TestQuad> quads{TestQuad(7)};
    auto shades = roll(quads, RollEdge::left, 0.0, 0.4);
    EXPECT_EQ(quads[0].part, (PartRect{0, 0, 0, 1}));
    ASSERT_EQ(shades.size(), 2u);
    // w = 1 x (0.17 x 0.4 + 0.03) = 0.098
    EXPECT_EQ(shades[0].layer, 7);
    EXPECT_DOUBLE_EQ(shades[0].part.x0, 0);
    EXPECT_NEAR(shades[0].part.x1, 0.049, 1e-12);
    EXPECT_NEAR(shades[0].second.x1, 0.9 * 0.098, 1e-12);
    EXPECT_NEAR(shades[1].part.x0, 0.049, 1e-12);
    EXPECT_NEAR(shades[1].part.x1, 0.098, 1e-12);
    EXPECT_NEAR(shades[1].second.x0, 0.9 * 0.098, 1e-12);
    EXPECT_NEAR(shades[1].second.x1, 1.8 * 0.098, 1e-12);
    EXPECT_EQ(shades[0].part.y0, 0);
    EXPECT_EQ(shades[0].part.y1, 1);
    // Edge side (left corners) then outer side (right corners).
    float k = 1.0f / (0.12f * 0.4f + 1.0f);
    float l = 0.25f * 0.4f + 1.12f;
    EXPECT_EQ(shades[0].first, (CornerFactors{1.0f, k, k, 1.0f}));
    EXPECT_EQ(shades[0].second_set, (CornerFactors{0.8f, l, l, 0.8f}));
    EXPECT_EQ(shades[1].first, (CornerFactors{k, 1.0f, 1.0f, k}));
    EXPECT_EQ(shades[1].second_set, (CornerFactors{l, 0.45f, 0.45f, l}));
}

TEST(RollQuads, BandsAreClampedAtTheFarBorder) {
    RollPlan plan = roll_plan(RollEdge::left, 0.98, 1.0);
    ASSERT_TRUE(plan.shading);
    double w = std::sqrt(0.02) * 0.2;  // about 0.0283
    EXPECT_NEAR((*plan.shading)[1].part.x0, 0.98 + 0.5 * w, 1e-12);
    EXPECT_EQ((*plan.shading)[1].part.x1, 1.0);
    EXPECT_EQ((*plan.shading)[1].second.x1, 1.0);
}

TEST(RollQuads, CurlIsDefaultedAndClamped) {
    RollPlan unset = roll_plan(RollEdge::top, 0.5, std::nullopt);
    RollPlan given = roll_plan(RollEdge::top, 0.5, 0.4);
    ASSERT_TRUE(unset.shading && given.shading);
    EXPECT_EQ(*unset.shading, *given.shading);
    RollPlan steep = roll_plan(RollEdge::top, 0.5, 3.0);
    ASSERT_TRUE(steep.shading);
    float k = 1.0f / 1.12f;
    // Across y: the edge side is the top corners.
    EXPECT_EQ((*steep.shading)[0].first_factors, (CornerFactors{1.0f, 1.0f, k, k}));
    EXPECT_EQ((*steep.shading)[0].second_factors, (CornerFactors{0.8f, 0.8f, 1.37f, 1.37f}));
    EXPECT_EQ((*steep.shading)[0].part.x0, 0);
    EXPECT_EQ((*steep.shading)[0].part.y0, 0.5);
}

TEST(RollQuads, FromTheRightTheShadeLiesLeftOfTheEdge) {
    std::vector<TestQuad> quads{TestQuad(1)};
    auto shades = roll(quads, RollEdge::right, 0.25, 0.4);
    EXPECT_EQ(quads[0].part, (PartRect{0.75, 1, 0, 1}));
    ASSERT_EQ(shades.size(), 2u);
    double w = std::sqrt(0.75) * 0.098;
    EXPECT_NEAR(shades[0].part.x0, 0.75 - 0.5 * w, 1e-12);
    EXPECT_EQ(shades[0].part.x1, 0.75);
    EXPECT_NEAR(shades[1].part.x0, 0.75 - w, 1e-12);
    // The edge is at the band's larger coordinate: the right corners.
    float k = 1.0f / (0.12f * 0.4f + 1.0f);
    EXPECT_EQ(shades[0].first, (CornerFactors{k, 1.0f, 1.0f, k}));
    EXPECT_EQ(shades[1].second_set[0], 0.45f);
}

TEST(RollQuads, ShadesFollowTheirQuadsInOrder) {
    std::vector<TestQuad> quads{TestQuad(1), TestQuad(2)};
    auto shades = roll(quads, RollEdge::bottom, 0.5, 0.4);
    ASSERT_EQ(shades.size(), 4u);
    EXPECT_EQ(shades[0].layer, 1);
    EXPECT_EQ(shades[1].layer, 1);
    EXPECT_EQ(shades[2].layer, 2);
    EXPECT_EQ(shades[3].layer, 2);
    // The shades are cut from the whole quad, not from the unrolled part.
    EXPECT_EQ(shades[0].part.y1, 0.5);
    EXPECT_LT(shades[1].part.y0, shades[0].part.y0);
    EXPECT_EQ(quads[1].part, (PartRect{0, 1, 0.5, 1}));
}

}  // namespace
}  // namespace tandra::render
