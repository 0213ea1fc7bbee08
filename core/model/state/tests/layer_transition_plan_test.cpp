#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/state/layer_transition_plan.h"
#include "model/state/model_queries.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::change_layer;
using testing::main_canvas_id;
using testing::set_source_property;

LayerTransition fade_of(uint32_t duration_ms, uint32_t delay_ms = 0) {
    LayerTransition t;
    t.duration_ms = duration_ms;
    t.delay_ms = delay_ms;
    return t;
}

std::vector<Uuid> step_items(const std::vector<LayerStep>& steps) {
    std::vector<Uuid> ids;
    for (const LayerStep& step : steps) {
        ids.push_back(step.item);
    }
    return ids;
}

std::vector<uint32_t> step_starts(const std::vector<LayerStep>& steps) {
    std::vector<uint32_t> starts;
    for (const LayerStep& step : steps) {
        starts.push_back(step.start_ms);
    }
    return starts;
}

item_contents::Source shows(const Uuid& source) {
    return {source};
}

// Outgoing A, B, C and incoming B, D, bottom first, each layer with the 300 ms fallback.
class LayerPlanTest : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Start");
    Uuid canvas = main_canvas_id(state);
    Uuid a = add_source(state, "A"), b = add_source(state, "B"), c = add_source(state, "C"),
         d = add_source(state, "D");
    Uuid from = add_scene(state, "From"), to = add_scene(state, "To");
    Uuid from_a = add_layer(state, from, shows(a)), from_b = add_layer(state, from, shows(b)),
         from_c = add_layer(state, from, shows(c));
    Uuid to_b = add_layer(state, to, shows(b)), to_d = add_layer(state, to, shows(d));

    LayerPlan plan(const LayerByLayer& options) const {
        return plan_layer_by_layer(state, canvas, from, to, options).value();
    }
};

TEST_F(LayerPlanTest, SharedLayersGlideAndTheRestLeaveThenEnterStaggered) {
    LayerByLayer options;
    options.stagger_ms = 100;
    const LayerPlan p = plan(options);
    EXPECT_EQ(p.glides, (std::vector<std::pair<Uuid, Uuid>>{{from_b, to_b}}));
    EXPECT_EQ(step_items(p.exits), (std::vector<Uuid>{from_a, from_c}));
    // Top first: the last layer of the list starts first.
    EXPECT_EQ(step_starts(p.exits), (std::vector<uint32_t>{100, 0}));
    EXPECT_EQ(p.exit_span_ms, 400u);
    EXPECT_EQ(p.entry_start_ms, 400u);
    EXPECT_EQ(step_items(p.entries), (std::vector<Uuid>{to_d}));
    EXPECT_EQ(step_starts(p.entries), (std::vector<uint32_t>{400}));
    EXPECT_EQ(p.total_ms, 700u);
    EXPECT_TRUE(layer_transition_is_default(p.exits[0].transition));

    options.order = StaggerOrder::bottom_first;
    EXPECT_EQ(step_starts(plan(options).exits), (std::vector<uint32_t>{0, 100}));
}

TEST_F(LayerPlanTest, OverlapMovesTheEntrances) {
    // Exits end at 900 ms: a 600 ms hide delayed by 300 ms.
    change_layer(state, from, from_c,
                 [](Item& item) { item.transitions.hide = fade_of(600, 300); });
    struct Case {
        double overlap;
        uint32_t entry_start;
        uint32_t total;
    };
    for (const Case& c : {Case{0.5, 450, 900}, Case{-0.5, 1350, 1650}, Case{1, 0, 900},
                          Case{0, 900, 1200}, Case{-1, 1800, 2100}, Case{NAN, 900, 1200}}) {
        LayerByLayer options;
        options.overlap = c.overlap;
        const LayerPlan p = plan(options);
        EXPECT_EQ(p.exit_span_ms, 900u);
        EXPECT_EQ(p.entry_start_ms, c.entry_start) << c.overlap;
        EXPECT_EQ(p.entries.at(0).start_ms, c.entry_start) << c.overlap;
        EXPECT_EQ(p.total_ms, c.total) << c.overlap;
    }
}

TEST_F(LayerPlanTest, LayersPlayTheirOwnTransitionOnlyWhenItTakesTime) {
    change_layer(state, from, from_a, [](Item& item) {
        item.transitions.hide = fade_of(0);
        item.transitions.show = fade_of(800);
    });
    change_layer(state, from, from_c, [](Item& item) { item.transitions.hide = fade_of(0, 50); });
    LayerByLayer options;
    options.fallback = fade_of(120);
    const LayerPlan p = plan(options);
    EXPECT_EQ(p.exits.at(0).transition, fade_of(120));    // a hide of no time: the fallback
    EXPECT_EQ(p.exits.at(1).transition, fade_of(0, 50));  // a delay alone counts
    EXPECT_FALSE(layer_transition_is_default(fade_of(120)));
}

TEST_F(LayerPlanTest, HiddenSoundOnlyAndDividerLayersTakeNoPart) {
    const Uuid music = add_source(state, "Music", "tandra.audio_input");
    add_layer(state, to, shows(music));
    add_layer(state, to, item_contents::Divider{});
    const Uuid hidden = add_layer(state, to, shows(c));
    change_layer(state, to, hidden, [](Item& item) { item.visible = false; });
    const Uuid missing_source = add_layer(state, to, shows(new_id()));
    const LayerPlan p = plan(LayerByLayer{});
    EXPECT_EQ(step_items(p.entries), (std::vector<Uuid>{to_d, missing_source}));
    EXPECT_EQ(step_items(p.exits), (std::vector<Uuid>{from_a, from_c}));
}

TEST_F(LayerPlanTest, OnlySharedLayersTakeTimeOnlyWhenOneMoves) {
    ModelState s = new_collection(1920, 1080, 30, "Start");
    const Uuid pic = add_source(s, "Pic");
    const Uuid one = add_scene(s, "One"), two = add_scene(s, "Two");
    add_layer(s, one, shows(pic));
    const Uuid moved = add_layer(s, two, shows(pic));
    const Uuid cv = main_canvas_id(s);
    EXPECT_EQ(plan_layer_by_layer(s, cv, one, two, LayerByLayer{})->total_ms, 0u);

    change_layer(s, two, moved, [](Item& item) { item.crop.left = 4; });
    EXPECT_EQ(plan_layer_by_layer(s, cv, one, two, LayerByLayer{})->total_ms, 300u);
    LayerByLayer no_glide;
    no_glide.glide = false;
    const LayerPlan p = *plan_layer_by_layer(s, cv, one, two, no_glide);
    EXPECT_EQ(p.total_ms, 0u);
    EXPECT_EQ(p.glides.size(), 1u);  // listed either way
}

TEST_F(LayerPlanTest, TwinLayersGlideFirstAndExitSecond) {
    const Uuid twin = add_layer(state, from, shows(d));
    const Uuid twin2 = add_layer(state, from, shows(d));
    const LayerPlan p = plan(LayerByLayer{});
    EXPECT_EQ(p.glides.back(), (std::pair<Uuid, Uuid>{twin, to_d}));
    EXPECT_EQ(step_items(p.exits), (std::vector<Uuid>{from_a, from_c, twin2}));
    EXPECT_TRUE(p.entries.empty());
}

TEST_F(LayerPlanTest, ForwardingSourcesMatchWhatTheyShow) {
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    set_source_property(state, mirror, "source", Value(PropertyNodeRef{a}));
    const Uuid in = add_layer(state, to, shows(mirror));
    const LayerPlan p = plan(LayerByLayer{});
    EXPECT_EQ(p.glides.at(1), (std::pair<Uuid, Uuid>{from_a, in}));
}

TEST_F(LayerPlanTest, NestedScenesOpenIntoTheirLayersOncePerPath) {
    const Uuid group = add_scene(state, "Group");
    const Uuid g1 = add_layer(state, group, shows(a)), g2 = add_layer(state, group, shows(b)),
               g3 = add_layer(state, group, shows(c));
    const Uuid self = add_layer(state, group, item_contents::Scene{group});
    const Uuid opened = add_layer(state, to, item_contents::Scene{group});
    LayerByLayer options;
    options.nested = true;
    options.stagger_ms = 10;
    options.order = StaggerOrder::bottom_first;
    const LayerPlan p = plan(options);
    // The group shows itself: opened once, its own layer then plays as one step.
    EXPECT_EQ(step_items(p.entries), (std::vector<Uuid>{to_d, g1, g2, g3, self}));
    EXPECT_EQ(p.opened_entry_groups, (std::vector<Uuid>{opened}));
    EXPECT_EQ(step_starts(p.entries),
              (std::vector<uint32_t>{p.entry_start_ms, p.entry_start_ms + 10, p.entry_start_ms + 20,
                                     p.entry_start_ms + 30, p.entry_start_ms + 40}));

    options.nested = false;
    EXPECT_EQ(step_items(plan(options).entries), (std::vector<Uuid>{to_d, opened}));
}

TEST_F(LayerPlanTest, NestingStopsAfterEightLevels) {
    ModelState s = new_collection(1920, 1080, 30, "Start");
    const Uuid cv = main_canvas_id(s);
    const Uuid pic = add_source(s, "Pic");
    std::vector<Uuid> chain;
    for (int level = 0; level < 10; ++level) {
        chain.push_back(add_scene(s, "Level " + std::to_string(level)));
    }
    add_layer(s, chain.back(), shows(pic));
    std::vector<Uuid> links;
    for (size_t level = 0; level + 1 < chain.size(); ++level) {
        links.push_back(add_layer(s, chain[level], item_contents::Scene{chain[level + 1]}));
    }
    const Uuid empty = add_scene(s, "Empty");
    LayerByLayer options;
    options.nested = true;
    const LayerPlan p = *plan_layer_by_layer(s, cv, chain.front(), empty, options);
    // Levels 1 to 8 open; the layer of level 8 that shows level 9 plays as one step.
    EXPECT_EQ(step_items(p.exits), (std::vector<Uuid>{links[8]}));
    EXPECT_EQ(p.opened_exit_groups.size(), 8u);
    EXPECT_EQ(p.opened_exit_groups.back(), links[0]);  // the outermost group is added last
}

TEST_F(LayerPlanTest, StaggerSaturatesAtTheLimit) {
    for (int i = 0; i < 3; ++i) {
        add_layer(state, from, shows(new_id()));
    }
    LayerByLayer options;
    options.stagger_ms = std::numeric_limits<uint32_t>::max() / 2;
    const LayerPlan p = plan(options);
    EXPECT_EQ(p.exits.front().start_ms, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(p.exit_span_ms, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(p.total_ms, std::numeric_limits<uint32_t>::max());
}

TEST_F(LayerPlanTest, NoPlanWithoutBothScenesAndTheirLayouts) {
    const Uuid other_canvas = new_id();
    EXPECT_FALSE(plan_layer_by_layer(state, canvas, from, new_id(), LayerByLayer{}));
    EXPECT_FALSE(plan_layer_by_layer(state, canvas, new_id(), to, LayerByLayer{}));
    EXPECT_FALSE(plan_layer_by_layer(state, other_canvas, from, to, LayerByLayer{}));

    Transition transition;
    EXPECT_FALSE(plan_layer_transition(state, canvas, from, to, transition));
    transition.kind = LayerByLayer{};
    EXPECT_EQ(plan_layer_transition(state, canvas, from, to, transition), plan(LayerByLayer{}));
}

TEST(SourceLinkTest, FollowsForwardingSourcesUpToSevenLinks) {
    ModelState s = new_collection(1920, 1080, 30, "Start");
    const Uuid camera = add_source(s, "Camera", "tandra.camera");
    EXPECT_EQ(resolve_link_target(s, camera), std::nullopt);  // does not forward
    EXPECT_EQ(resolve_link_target(s, new_id()), std::nullopt);

    std::vector<Uuid> chain;  // chain[k] forwards to chain[k - 1], chain[0] to the camera
    const char* kinds[] = {"tandra.mirror", "tandra.dynamic", "tandra.switcher"};
    Uuid target = camera;
    for (int k = 0; k < 8; ++k) {
        chain.push_back(add_source(s, "Link " + std::to_string(k), kinds[k % 3]));
        set_source_property(s, chain.back(), "source", Value(PropertyNodeRef{target}));
        target = chain.back();
    }
    EXPECT_EQ(resolve_link_target(s, chain[0]), camera);
    EXPECT_EQ(resolve_link_target(s, chain[6]), camera);        // seven links
    EXPECT_EQ(resolve_link_target(s, chain[7]), std::nullopt);  // eight

    set_source_property(s, chain[0], "source", Value(PropertyNodeRef{}));
    EXPECT_EQ(resolve_link_target(s, chain[1]), std::nullopt);
    set_source_property(s, chain[0], "source", Value(PropertyText{"camera"}));
    EXPECT_EQ(resolve_link_target(s, chain[0]), std::nullopt);
    set_source_property(s, chain[0], "source", Value(PropertyNodeRef{new_id()}));
    EXPECT_EQ(resolve_link_target(s, chain[0]), std::nullopt);
    // A loop ends as a chain that is too long.
    set_source_property(s, chain[0], "source", Value(PropertyNodeRef{chain[1]}));
    EXPECT_EQ(resolve_link_target(s, chain[0]), std::nullopt);
}

}  // namespace
}  // namespace tandra
