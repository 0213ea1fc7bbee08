#include <gtest/gtest.h>

#include <vector>

#include "render/generated/ambient_tints/ambient_placements.h"
#include "render/generated/chat_overlay/values/unit_byte.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    Uuid u;
    u.bytes[15] = n;
    return u;
}

AmbientPlacement placed(const Uuid& node, std::array<double, 4> box, double tx = 0,
                        const Uuid& item = Uuid{}) {
    return {box, item, node, {1, 0, 0, 1, tx, 0}};
}

AmbientEase shown(float r, float g, float b, float weight) {
    AmbientEase ease;
    ease.target = {true, r, g, b};
    ease.shown = {r, g, b, weight};
    return ease;
}

TEST(AmbientPlacements, ANodeIsWhereItsLargestPlacementIsAndTheCanvasCoversTheCanvas) {
    AmbientPlacements placements;
    const Uuid node = id(1), canvas = id(2);
    placements.records = {placed(node, {0, 0, 0.1, 0.1}, 1), placed(node, {0, 0, 0.5, 0.5}, 2),
                          placed(node, {0.5, 0.5, 1, 1}, 3), placed(id(3), {0, 0, 1, 1}, 4)};
    placements.canvas_node = canvas;
    EXPECT_EQ(largest_placement(placements, node)->transform[4], 3);  // the later of two equal
    EXPECT_EQ(node_placement_transform(placements, canvas),
              (std::array<double, 6>{16.0 / 9.0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(largest_placement(placements, id(9)), nullptr);
    EXPECT_FALSE(node_placement_transform(placements, id(9)));
}

TEST(AmbientPlacements, SpreadDataTakesTheFirstEightFollowedNodesOnTheCanvas) {
    AmbientPlacements placements;
    AmbientTints tints;
    const Uuid effect = id(10), owner = id(11);
    placements.records.push_back(placed(owner, {0, 0, 1, 1}, 7));
    std::vector<Uuid> followed;
    for (uint8_t i = 0; i < 9; ++i) {
        followed.push_back(id(uint8_t(20 + i)));
        if (i > 0) {  // the first is not on the canvas
            placements.records.push_back(placed(followed.back(), {double(i), 0, i + 0.5, 1}));
        }
    }
    tints.spread_tints[{effect, followed[1]}] = shown(0.5f, 0.25f, 1, 0.5f);
    AmbientMatchSettings settings;
    settings.by_position = true;
    settings.strength = 0.6f;
    const std::optional<SpreadData> data =
        spread_data_of(placements, tints, settings, effect, owner, followed);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->tints.size(), 7u);  // nodes 2 to 8
    EXPECT_EQ(data->tints[0].box, (std::array<double, 4>{1, 0, 1.5, 1}));
    EXPECT_FLOAT_EQ(data->tints[0].k, 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(data->tints[1].k, 0.0f);  // no spread tint yet: white, not shown
    EXPECT_EQ(data->transform[4], 7);
    EXPECT_NEAR(data->falloff, 0.25 * 16.0 / 9.0 / 6.0, 1e-12);
    // An owner off the canvas, or no followed node on it, has none; so has a uniform effect.
    EXPECT_FALSE(spread_data_of(placements, tints, settings, effect, id(99), followed));
    EXPECT_FALSE(
        spread_data_of(placements, tints, settings, effect, owner, std::vector<Uuid>{followed[0]}));
    settings.by_position = false;
    EXPECT_FALSE(spread_data_of(placements, tints, settings, effect, owner, followed));
}

TEST(AmbientPlacements, ABorderTakesTheTintsHueAtFullBrightnessOrTheNearestSpreadTint) {
    AmbientPlacements placements;
    AmbientTints tints;
    const Uuid effect = id(30), left = id(31), right = id(32), border = id(33);
    AmbientMatchSettings settings;
    EXPECT_FALSE(border_ambient_colour(placements, tints, settings, effect, border, {}));
    tints.tints[effect] = shown(0.02f, 0.01f, 0, 0.8f);
    const std::optional<BorderAmbient> uniform =
        border_ambient_colour(placements, tints, settings, effect, border, {});
    ASSERT_TRUE(uniform);
    EXPECT_FLOAT_EQ(uniform->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(uniform->colour[1], chat_overlay::linear_to_srgb(0.5f));
    EXPECT_FLOAT_EQ(uniform->colour[2], 0.0f);
    EXPECT_FLOAT_EQ(uniform->amount, 0.8f);

    settings.by_position = true;
    const std::vector<Uuid> followed = {left, right};
    // The border is not on the canvas: the uniform colour.
    EXPECT_FLOAT_EQ(
        border_ambient_colour(placements, tints, settings, effect, border, followed)->amount, 0.8f);
    placements.records = {placed(left, {0, 0, 0.2, 1}), placed(right, {1.5, 0, 1.7, 1}),
                          placed(id(40), {0, 0, 0.2, 1}, 0, border)};
    tints.spread_tints[{effect, left}] = shown(0.8f, 0, 0, 1);
    tints.spread_tints[{effect, right}] = shown(0, 0, 0.8f, 1);
    const std::optional<BorderAmbient> near_left =
        border_ambient_colour(placements, tints, settings, effect, border, followed);
    ASSERT_TRUE(near_left);
    EXPECT_FLOAT_EQ(near_left->colour[0], 1.0f);  // red, its brightest channel full
    EXPECT_LT(near_left->colour[2], 0.01f);
    EXPECT_NEAR(near_left->amount, 1.0f, 1e-3);
    // Spread tints not shown yet: white, not at all.
    tints.spread_tints.clear();
    const std::optional<BorderAmbient> none =
        border_ambient_colour(placements, tints, settings, effect, border, followed);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_FLOAT_EQ(none->amount, 0.0f);
}

}  // namespace
}  // namespace tandra::render
