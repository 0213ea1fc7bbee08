#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "render/generated/ambient_tints/ambient_nodes.h"
#include "render/generated/ambient_tints/ambient_tints.h"

namespace tandra::render {
namespace {

Uuid id(uint8_t n) {
    Uuid u;
    u.bytes[15] = n;
    return u;
}

std::vector<AmbientSample> flat(float r, float g, float b) {
    return std::vector<AmbientSample>(64, AmbientSample{r, g, b, 1});
}

// Half the cells one colour, half another: a picture that is not one flat colour.
std::vector<AmbientSample> varied(float r, float g, float b) {
    std::vector<AmbientSample> samples = flat(r, g, b);
    for (size_t i = 0; i < samples.size(); i += 2) {
        samples[i] = {r * 0.5f, g * 0.5f, b * 0.5f, 1};
    }
    return samples;
}

TEST(AmbientNodes, GridBytesBecomeSamplesCellByCellWithinTheMappedRange) {
    std::vector<uint8_t> grid(2048, 0);
    grid[0] = 255, grid[1] = 0, grid[2] = 188, grid[3] = 128;  // row 0, cell 0
    grid[256 + 4 * 2 + 1] = 255;                               // row 1, cell 2: green
    const std::vector<AmbientSample> all = grid_samples(grid);
    ASSERT_EQ(all.size(), 64u);
    EXPECT_FLOAT_EQ(all[0].red, 1.0f);
    EXPECT_FLOAT_EQ(all[0].green, 0.0f);
    EXPECT_NEAR(all[0].blue, 0.5029f, 1e-3);  // sRGB 188 decoded
    EXPECT_FLOAT_EQ(all[0].alpha, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(all[8 + 2].green, 1.0f);
    // Only the cells that lie wholly inside a shorter range.
    const std::pair<size_t, size_t> ranges[] = {{270, 11}, {288, 16}, {32, 8}, {31, 7}, {0, 0}};
    for (const auto& [bytes, cells] : ranges) {
        EXPECT_EQ(grid_samples(std::span(grid).first(bytes)).size(), cells) << bytes;
    }
}

TEST(AmbientNodes, ANodeIsDueEveryTwoHundredMillisecondsAndNotWhileItsGridIsBusy) {
    AmbientNodes nodes;
    const Uuid node = id(1);
    EXPECT_TRUE(node_sampling_due(nodes, node, 5, false));  // never sampled
    mark_sampled(nodes, node, 1000);
    struct Case {
        uint64_t now;
        bool busy;
        bool due;
    };
    const Case cases[] = {
        {1199, false, false}, {1200, false, true}, {900, false, true}, {5000, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(node_sampling_due(nodes, node, c.now, c.busy), c.due) << c.now;
    }
    defer_readback(nodes, node);
    defer_readback(nodes, node);  // once
    EXPECT_FALSE(node_sampling_due(nodes, node, 5000, false));
    EXPECT_EQ(take_deferred_readbacks(nodes), std::vector<Uuid>{node});
    EXPECT_TRUE(nodes.deferred.empty());
    EXPECT_TRUE(node_sampling_due(nodes, node, 5000, false));
}

TEST(AmbientNodes, MotionFollowsTheChangeBetweenGridsAndDecaysWithoutAPicture) {
    AmbientNodes nodes;
    const Uuid node = id(2);
    store_grid_samples(nodes, node, flat(1, 0, 0));
    EXPECT_FLOAT_EQ(nodes.motion[node], 0.0f);  // a first grid moves nothing
    store_grid_samples(nodes, node, flat(0, 0, 0));
    EXPECT_NEAR(nodes.motion[node], 0.35f, 1e-6);  // red 1 to 0: a change of 1
    store_grid_samples(nodes, node, flat(0, 0, 0));
    EXPECT_NEAR(nodes.motion[node], 0.35f * 0.65f, 1e-6);  // the same grid again: 35 % to 0
    store_grid_samples(nodes, node, std::nullopt);
    EXPECT_NEAR(nodes.motion[node], 0.35f * 0.65f * 0.65f, 1e-6);
    EXPECT_FALSE(nodes.last_samples[node].has_value());
    const float before = nodes.motion[node];
    store_grid_samples(nodes, node, flat(1, 1, 1));  // first grid after none
    EXPECT_FLOAT_EQ(nodes.motion[node], before);
}

TEST(AmbientTints, ANodeChangesItsMindOnlyAfterSixHundredMilliseconds) {
    AmbientTints tints;
    const Uuid camera = id(3);
    judge_node_colour(tints, camera, varied(0.8f, 0.2f, 0.1f), true, 0);
    ASSERT_TRUE(tints.node_colours[camera].valid);
    // It turns black: the old colour stays for 600 ms, then it gives none.
    judge_node_colour(tints, camera, flat(0, 0, 0), true, 100);
    judge_node_colour(tints, camera, flat(0, 0, 0), true, 699);
    EXPECT_TRUE(tints.node_colours[camera].valid);
    ASSERT_TRUE(tints.node_colours[camera].samples.has_value());
    EXPECT_FLOAT_EQ(tints.node_colours[camera].samples->at(1).red, 0.8f);  // the old picture
    judge_node_colour(tints, camera, flat(0, 0, 0), true, 700);
    EXPECT_FALSE(tints.node_colours[camera].valid);
    EXPECT_FALSE(tints.node_colours[camera].samples.has_value());
    // Back within 600 ms of going: nothing changes.
    judge_node_colour(tints, camera, varied(0.1f, 0.2f, 0.8f), true, 800);
    judge_node_colour(tints, camera, flat(0, 0, 0), true, 1000);
    judge_node_colour(tints, camera, flat(0, 0, 0), true, 2000);
    EXPECT_FALSE(tints.node_colours[camera].valid);
    // A live source showing one flat colour (no signal) gives none; anything else gives it.
    EXPECT_FALSE(samples_give_colour(flat(0.8f, 0.2f, 0.1f), true));
    EXPECT_TRUE(samples_give_colour(flat(0.8f, 0.2f, 0.1f), false));
    EXPECT_FALSE(samples_give_colour(std::nullopt, false));
}

AmbientTintFollower follower(const Uuid& effect, std::vector<Uuid> followed, float ease = 3,
                             bool by_position = false) {
    AmbientTintFollower f;
    f.effect = effect;
    f.settings.ease = ease;
    f.settings.by_position = by_position;
    f.followed = std::move(followed);
    return f;
}

TEST(AmbientTints, ANewTintShowsItsHueAtOnceAndFadesInOverItsEaseTime) {
    AmbientTints tints;
    AmbientNodes nodes;
    const Uuid effect = id(10), node = id(11);
    store_grid_samples(nodes, node, varied(0.8f, 0.2f, 0.1f));
    const std::vector<AmbientTintFollower> followers = {follower(effect, {node})};
    update_ambient_tints(tints, nodes, followers, {}, 1000);
    const AmbientEase& shown = tints.tints.at(effect);
    ASSERT_TRUE(shown.target.present);
    EXPECT_FLOAT_EQ(shown.shown[0], shown.target.r);  // no fade from white
    EXPECT_FLOAT_EQ(shown.shown[3], 0.0f);            // no time has passed
    EXPECT_TRUE(ambient_animating(tints, nodes));
    update_ambient_tints(tints, nodes, followers, {}, 4000);
    EXPECT_NEAR(tints.tints.at(effect).shown[3], 0.95f, 0.01f);
    // Its picture goes (and stays gone past the hold): the weight fades out, the hue is kept.
    const float red = tints.tints.at(effect).shown[0];
    store_grid_samples(nodes, node, std::nullopt);
    update_ambient_tints(tints, nodes, followers, {}, 4100);
    update_ambient_tints(tints, nodes, followers, {}, 4800);
    EXPECT_FALSE(tints.tints.at(effect).target.present);
    for (uint64_t t = 5000; t <= 60000; t += 1000) {
        update_ambient_tints(tints, nodes, followers, {}, t);
    }
    EXPECT_FLOAT_EQ(tints.tints.at(effect).shown[3], 0.0f);
    EXPECT_FLOAT_EQ(tints.tints.at(effect).shown[0], red);
    EXPECT_FALSE(ambient_animating(tints, nodes));
    defer_readback(nodes, node);
    EXPECT_TRUE(ambient_animating(tints, nodes));  // a scene's read-back still to come
}

TEST(AmbientTints, ByPositionEasesTheFirstEightNodesAndForgetsWhatNobodyFollows) {
    AmbientTints tints;
    AmbientNodes nodes;
    const Uuid effect = id(20), other = id(21);
    std::vector<Uuid> ten;
    for (uint8_t i = 0; i < 10; ++i) {
        ten.push_back(id(uint8_t(30 + i)));
        store_grid_samples(nodes, ten.back(), varied(0.2f, 0.7f, 0.1f));
    }
    const Uuid lone = id(50);
    store_grid_samples(nodes, lone, varied(0.2f, 0.1f, 0.8f));
    mark_sampled(nodes, lone, 10);
    update_ambient_tints(tints, nodes,
                         std::vector{follower(effect, ten, 1, true), follower(other, {lone})}, {},
                         100);
    EXPECT_EQ(tints.spread_tints.size(), 8u);
    EXPECT_TRUE(tints.spread_tints.contains({effect, ten[7]}));
    EXPECT_FALSE(tints.spread_tints.contains({effect, ten[8]}));
    EXPECT_EQ(tints.tints.size(), 2u);
    // The second effect is deleted: its tint and the node only it followed are forgotten.
    const std::set<Uuid> kept =
        update_ambient_tints(tints, nodes, std::vector{follower(effect, ten, 1, true)}, {}, 200);
    EXPECT_FALSE(tints.tints.contains(other));
    EXPECT_FALSE(kept.contains(lone));
    EXPECT_FALSE(nodes.last_samples.contains(lone));
    EXPECT_FALSE(nodes.sampled_at.contains(lone));
    EXPECT_FALSE(tints.node_colours.contains(lone));
    EXPECT_TRUE(kept.contains(ten[9]));  // followed, though past the eight spread nodes
}

}  // namespace
}  // namespace tandra::render
