// The clip-wall and neon-sign steps against a real collection: picking a tile and handing it to
// a later step, and a sign's bursts and colours, with the refusals that name the step.

#include <gtest/gtest.h>

#include "automation/engine/tests/engine_fixture.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/neon/neon_timing.h"

namespace tandra::testing {
namespace {

struct Effects {
    Studio studio;
    // A wall of 5 rows and 6 columns over the whole canvas of the scene on air, standing still.
    Uuid wall = add_source(studio.initial, "Wall", "tandra.clip_wall");
    Uuid sign = add_source(studio.initial, "Sign", "tandra.text");

    Effects() {
        set_source_property(studio.initial, wall, "tiling", PropertyEnum{"grid"});
        set_source_property(studio.initial, wall, "drift_speed", 0.0);
        set_source_property(studio.initial, wall, "push_in", 0.0);
        add_layer(studio.initial, studio.start_scene, item_contents::Source{wall});
        set_source_property(studio.initial, sign, "neon_sign", true);
    }

    RunRecord run(std::vector<Step> steps) {
        const Uuid id =
            studio.add(rule_named("Effects", Trigger(TriggerManual{}), std::move(steps))).id;
        studio.start();
        EXPECT_TRUE(run_rule_now(studio.state(), id));
        return studio.finished(1);
    }
    const PropertyBag& props_of(const Uuid& source) {
        snapshot = studio.now();
        return (*snapshot->sources.find(source))->props;
    }
    std::shared_ptr<const ModelState> snapshot;
};

Step pick(const Uuid& wall, double margin, bool partly, bool center) {
    return Step(StepClipWallPick{wall, margin, 7, std::nullopt, partly, center});
}

TEST(EffectSteps, APickedTileIsHandedToALaterStep) {
    Effects t;
    const Uuid wall = t.wall;
    const RunRecord run = t.run(
        {Step(StepLabel{"pick", Box<Step>(pick(wall, 0.0, false, true))}),
         Step(StepClipWall{wall, ClipWallOp(wall_ops::Highlight{1}), "steps.pick.tile"})});
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    EXPECT_EQ(run.steps[0].outputs, (LogicValues{{"output.tile", 15.0}}));
    EXPECT_EQ(read_wall_state(t.props_of(wall)).highlight, 15u);
}

TEST(EffectSteps, AFinishedFocusCutsToTheTilesSceneUnlessTheFocusMovedOn) {
    for (const bool user_moves_on : {false, true}) {
        SCOPED_TRACE(user_moves_on ? "moved on" : "stayed");
        Effects t;
        set_source_property(t.studio.initial, t.wall, "focus_ms", 4000.2);
        const Uuid id =
            t.studio
                .add(rule_named("Hand over", Trigger(TriggerManual{}),
                                {Step(StepClipWall{t.wall, ClipWallOp(wall_ops::Swap{3, t.studio.scene_x}),
                                                   std::nullopt}),
                                 Step(StepClipWall{t.wall, ClipWallOp(wall_ops::Focus{3, true}),
                                                   std::nullopt})}))
                .id;
        t.studio.start();
        ASSERT_TRUE(run_rule_now(t.studio.state(), id));
        // The focus move's time rounded up, and 50 ms more.
        ASSERT_TRUE(t.studio.clock->wait_for_sleeper(4051, generous));
        if (user_moves_on) {
            ASSERT_TRUE(t.studio.apply(
                Command(commands::ClipWall{t.wall, std::nullopt, ClipWallOp(wall_ops::Focus{5, false})})));
        }
        t.studio.clock->advance(4051);
        const RunRecord run = t.studio.finished(1);
        EXPECT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
        const auto state = t.studio.now();
        EXPECT_EQ(*state->program.find(t.studio.canvas),
                  user_moves_on ? t.studio.start_scene : t.studio.scene_x);
    }
}

TEST(EffectSteps, APickFindsTilesOnlyAsFarOnScreenAsItAsks) {
    struct Case {
        const char* name;
        bool partly;
        std::optional<std::string> message;
    };
    // A margin this wide leaves no tile wholly inside; a few still reach into it.
    const Case cases[] = {
        {"wholly", false, "step 1: no tile of the clip wall is wholly on screen"},
        {"partly", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effects t;
        const RunRecord run = t.run({pick(t.wall, 0.6, c.partly, false)});
        EXPECT_EQ(run.message, c.message);
        if (!c.message) {
            ASSERT_EQ(run.steps.size(), 1u);
            ASSERT_TRUE(run.steps[0].outputs.contains("output.tile"));
        }
    }
}

TEST(EffectSteps, RefusalsNameTheStep) {
    struct Case {
        const char* name;
        std::function<Step(Effects&)> step;
        std::string message;
    };
    const Case cases[] = {
        {"pick from a text", [](Effects& t) { return pick(t.sign, 0, false, false); },
         "step 1: the clip wall it picks from no longer exists"},
        {"burst gone",
         [](Effects&) { return Step(StepNeonBurst{new_id(), 3, std::nullopt, 1000}); },
         "step 1: the neon sign it lights no longer exists"},
        {"burst on a wall",
         [](Effects& t) { return Step(StepNeonBurst{t.wall, 3, std::nullopt, 1000}); },
         "step 1: Wall isn't a text or picture layer"},
        {"burst colour",
         [](Effects& t) { return Step(StepNeonBurst{t.sign, 3, "blue", 1000}); },
         "step 1: blue isn't a color (#rrggbb)"},
        {"burst too short",
         [](Effects& t) { return Step(StepNeonBurst{t.sign, 3, std::nullopt, 100}); },
         "step 1: a burst lasts 0.6 to 10 s"},
        {"colours gone",
         [](Effects&) {
             return Step(StepNeonColors{new_id(), ColorMode::cycle, std::nullopt, std::nullopt,
                                        std::nullopt});
         },
         "step 1: the neon sign it colors no longer exists"},
        {"no such palette",
         [](Effects& t) {
             return Step(StepNeonColors{t.sign, ColorMode::cycle, "Sunset", std::nullopt,
                                        std::nullopt});
         },
         "step 1: there's no palette called Sunset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effects t;
        const RunRecord run = t.run({c.step(t)});
        EXPECT_EQ(run.outcome, RunOutcome::failed);
        EXPECT_EQ(run.message, c.message);
    }
}

TEST(EffectSteps, ABurstLightsTheSignInItsColour) {
    Effects t;
    const RunRecord run = t.run({Step(StepNeonBurst{t.sign, 4, "#ff0000", 1200})});
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    const std::vector<Burst> bursts = read_neon_bursts(t.props_of(t.sign));
    ASSERT_FALSE(bursts.empty());
    EXPECT_EQ(bursts.back().parts, 4u);
    EXPECT_EQ(bursts.back().ms, 1200u);
    EXPECT_EQ(bursts.back().color, (ColorTriple{1.0f, 0.0f, 0.0f}));
}

TEST(EffectSteps, ColoursChangeTheSignsModeAndPaletteTogether) {
    Effects t;
    const RunRecord run = t.run(
        {Step(StepNeonColors{t.sign, ColorMode::cycle, "ocean", std::nullopt, std::nullopt})});
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    const PropertyBag& props = t.props_of(t.sign);
    EXPECT_EQ(*find_property(props, "neon_colors"), Value(PropertyEnum{"cycle"}));
    EXPECT_EQ(*find_property(props, "neon_palette"), Value(PropertyEnum{"ocean"}));
}

}  // namespace
}  // namespace tandra::testing
