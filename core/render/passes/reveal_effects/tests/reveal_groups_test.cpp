#include "render/passes/reveal_effects/reveal_groups.h"

#include <gtest/gtest.h>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

constexpr int64_t started_ms = 10'000;

// A scene of three layers side by side, each one quad with its own picture, the middle one
// revealing by `transition` (a hide started at `started_ms`), laid out as the program draws it.
struct RevealScene {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    std::array<Uuid, 3> items{add_layer(state, scene, item_contents::Source{}),
                              add_layer(state, scene, item_contents::Source{}),
                              add_layer(state, scene, item_contents::Source{})};
    SceneGroup group;

    explicit RevealScene(LayerTransition transition) {
        transition.duration_ms = 1000;
        transition.ease = LayerEase::linear;
        edit_layer(state, items[1], [&](Item& item) {
            item.visible = false;
            item.reveal = Reveal{false, started_ms, transition};
        });
        group.scene = scene;
        group.layout.width = 64;
        group.layout.height = 36;
        for (uint64_t i = 0; i < 3; ++i) {
            PlacedLayer layer;
            const double x = 0.5 * double(i);
            layer.corners = {{{x, 0}, {x + 0.5, 0}, {x + 0.5, 0.5}, {x, 0.5}}};
            group.layout.layers.push_back(layer);
            group.pictures.push_back({reinterpret_cast<WGPUBindGroup>(uintptr_t{0x100 + i}), 1});
            group.item_spans.push_back({items[i], i, i + 1, {}, ""});
        }
    }

    WGPUBindGroup picture_of(uint64_t layer) const {
        return reinterpret_cast<WGPUBindGroup>(uintptr_t{0x100 + layer});
    }
};

TEST(RevealGroups, ARevealingLayerIsBentAndTheOthersAreLeftAlone) {
    LayerTransition wipe;
    wipe.effect = LayerEffect::wipe;
    wipe.edge = Edge::left;
    RevealScene fixture(wipe);
    const SceneGroup before = fixture.group;
    apply_group_reveals(fixture.group, fixture.state, started_ms + 250);
    const SceneGroup& group = fixture.group;
    ASSERT_EQ(group.layout.layers.size(), 3u);
    // Three quarters of the hide are left: the left 3/4 of its picture, in its left 3/4.
    EXPECT_NEAR(group.layout.layers[1].corners[1][0], 0.5 + 0.375, 1e-9);
    EXPECT_NEAR(group.layout.layers[1].crop[2], 0.75, 1e-6);
    for (const size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_EQ(group.layout.layers[i].corners, before.layout.layers[i].corners);
    }
    // Before its delay and after its end the reveal does not play: nothing is bent.
    for (const int64_t at : {started_ms + 1000, started_ms - 1}) {
        RevealScene later(wipe);
        apply_group_reveals(later.group, later.state, at);
        EXPECT_EQ(later.group.layout.layers[1].corners, before.layout.layers[1].corners) << at;
    }
}

TEST(RevealGroups, ARollsStripsFollowTheRolledLayerWithItsPictureAndTheSpansMove) {
    LayerTransition roll;
    roll.effect = LayerEffect::roll;
    RevealScene fixture(roll);
    apply_group_reveals(fixture.group, fixture.state, started_ms + 500);
    const SceneGroup& group = fixture.group;
    // The rolled layer, its two strips, then the last layer.
    ASSERT_EQ(group.layout.layers.size(), 5u);
    ASSERT_EQ(group.pictures.size(), 5u);
    const std::vector<WGPUBindGroup> pictures{fixture.picture_of(0), fixture.picture_of(1),
                                              fixture.picture_of(1), fixture.picture_of(1),
                                              fixture.picture_of(2)};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(group.pictures[i].group, pictures[i]) << i;
    }
    ASSERT_EQ(group.item_spans.size(), 3u);
    EXPECT_EQ(group.item_spans[1].first, 1u);
    EXPECT_EQ(group.item_spans[1].end, 4u);
    EXPECT_EQ(group.item_spans[2].first, 4u);
    EXPECT_EQ(group.item_spans[2].end, 5u);

    // Drawn through per-layer tables, the roll keeps its cut and adds no layers.
    RevealScene tabled(roll);
    tabled.group.layout.never_opaque.insert(2);
    apply_group_reveals(tabled.group, tabled.state, started_ms + 500);
    EXPECT_EQ(tabled.group.layout.layers.size(), 3u);
}

TEST(RevealGroups, APackRevealBecomesARunOverItsLayers) {
    LayerTransition pack;
    pack.effect = LayerEffect::pack;
    pack.pack = PackChoice{"wipe_left", {}};
    RevealScene fixture(pack);
    apply_group_reveals(fixture.group, fixture.state, started_ms + 250);
    ASSERT_EQ(fixture.group.layer_transitions.size(), 1u);
    const LayerTransitionRun& run = fixture.group.layer_transitions.front();
    EXPECT_EQ(run.pack, "wipe_left");
    EXPECT_EQ(run.first, 1u);
    EXPECT_EQ(run.end, 2u);
    EXPECT_NEAR(run.progress, 0.25, 1e-9) << "a hide's pack runs from 0 as the layer goes";
    EXPECT_TRUE(run.opaque_second) << "a leaving layer has no incoming picture";
    EXPECT_EQ(run.rects, (std::vector<std::array<float, 4>>{{0, 0, 1, 1}}));
    EXPECT_EQ(fixture.group.layout.layers[1].tint[3], 1) << "the pack pass draws it, not a fade";
}

}  // namespace
}  // namespace tandra::render
