// Step kinds and the run-wide limits, through runs of real rules.

#include <gtest/gtest.h>

#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

Expression number(double n) { return Expression(ExpressionLiteral{n}); }
Step repeat(double times, std::vector<Step> steps) {
    return Step(StepRepeat{number(times), std::move(steps)});
}
Step stop(std::optional<std::string> message = std::nullopt) {
    return Step(StepStop{std::move(message)});
}
Condition always() {
    return Condition{tandra::Test(TestCompare{number(1), Compare::equals, number(1)}), false};
}

RunRecord run_steps_of(Studio& studio, std::vector<Step> steps) {
    const Uuid id = studio.add(rule_named("Steps", Trigger(TriggerManual{}), std::move(steps))).id;
    studio.start();
    EXPECT_TRUE(run_rule_now(studio.state(), id));
    return studio.finished(1);
}

TEST(Steps, FlowStepsEndRunsAsTheyShould) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        RunOutcome outcome;
        std::optional<std::string> message;
    };
    std::vector<Case> cases;
    cases.push_back({"repeat too many", {repeat(1001, {})}, RunOutcome::failed,
                     "loops can run at most 1000 iterations"});
    for (double bad : {2.5, -1.0}) {
        cases.push_back({"repeat not whole", {repeat(bad, {})}, RunOutcome::failed,
                         "repeat needs a whole, nonnegative number"});
    }
    cases.push_back({"repeat of a text",
                     {Step(StepRepeat{Expression(ExpressionLiteral{std::string("3")}), {}})},
                     RunOutcome::failed,
                     "repeat needs a whole, nonnegative number"});
    cases.push_back({"rounds shared by the run",
                     {repeat(600, {}), repeat(600, {})},
                     RunOutcome::failed,
                     "loops can run at most 1000 iterations per run"});
    cases.push_back({"stop with a message", {stop("enough"), wait_ms(0)}, RunOutcome::failed,
                     "enough"});
    cases.push_back({"stop ends every list",
                     {repeat(3, {Step(StepIf{always(), {stop()}, {}})}), Step(StepUnknown{})},
                     RunOutcome::done,
                     std::nullopt});
    cases.push_back({"unknown step", {Step(StepUnknown{})}, RunOutcome::failed,
                     "this step needs a newer version of Studio"});
    cases.push_back({"step limit",
                     {repeat(1000, std::vector<Step>(11, wait_ms(0)))},
                     RunOutcome::failed,
                     "the run reached its 10000-step limit"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const RunRecord run = run_steps_of(studio, std::move(c.steps));
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.message, c.message);
        if (std::string_view(c.name) == "step limit") {
            uint64_t last = 0;
            for (const StepRecord& step : run.steps) {
                last = std::max(last, step.step);
            }
            EXPECT_EQ(last, 10000u);
        }
    }
}

TEST(Steps, LabelsAndAssignmentsLeaveValuesForLaterSteps) {
    Studio studio;
    const Uuid layer = studio.layer;
    const RunRecord run = run_steps_of(
        studio,
        {Step(StepLabel{"intro", Box<Step>(Step(StepSetItemVisible{layer, true}))}),
         Step(StepAssign{"count", VariableScope::local, number(2)}),
         Step(StepIf{Condition{tandra::Test(TestCompare{Expression(ExpressionReference{"local.count"}),
                                               Compare::equals, number(2)}),
                               false},
                     {Step(StepSetItemVisible{layer, false})},
                     {}})});
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    // The label's action is recorded before the label that ran it.
    ASSERT_GE(run.steps.size(), 2u);
    EXPECT_EQ(run.steps[0].step, 2u);
    EXPECT_EQ(run.steps[1].step, 1u);
    EXPECT_EQ(run.steps[1].outputs, (LogicValues{{"steps.intro.ok", true}}));
    EXPECT_FALSE(studio.layer_visible(layer));
}

TEST(Steps, ForDoesItsActionForAWhileThenPutsItBack) {
    Studio studio;
    const Uuid layer = studio.layer;
    const Uuid id = studio.add(rule_named("Flash", Trigger(TriggerManual{}),
                                          {Step(StepFor{Box<Step>(Step(StepSetItemVisible{layer, true})),
                                                        2000})}))
                        .id;
    studio.start();
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(2000, generous));
    EXPECT_TRUE(studio.layer_visible(layer));
    studio.clock->advance(2000);
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::done);
    EXPECT_FALSE(studio.layer_visible(layer));

    // The user shows it again meanwhile: what the user changed is left alone.
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(4000, generous));
    ASSERT_TRUE(studio.apply(Command(commands::SetItemVisible{layer, false, false})));
    studio.clock->advance(2000);
    const RunRecord second = studio.finished(2);
    EXPECT_EQ(second.outcome, RunOutcome::done);
    ASSERT_FALSE(second.steps.empty());
    EXPECT_EQ(second.steps.back().message, "nothing put back: you changed it since");
    EXPECT_FALSE(studio.layer_visible(layer));
}

TEST(Steps, ForPutsBackFramingsFadesAndNeonColoursAsTheyCame) {
    struct Case {
        const char* name;
        // Prepares the collection and gives the action and what the thing it changes reads as.
        std::function<std::pair<Step, std::function<std::string(const ModelState&)>>(Studio&)> make;
        std::string during;
        std::string after;
    };
    const auto placement_of = [](const Uuid& layer) {
        return [layer](const ModelState& state) {
            const Item item = scene_item_lookup(state, layer)->item;
            const auto* free = std::get_if<Free>(&item.placement);
            const uint32_t glide = item.motion ? item.motion->duration_ms : 0;
            return free ? std::to_string(free->transform.pos.first) + " glide " +
                              std::to_string(glide)
                        : std::string("locked");
        };
    };
    const auto at_x = [](double x) {
        Transform transform;
        transform.pos = {x, 0};
        return Placement(Free{transform});
    };
    const Case cases[] = {
        {"framing",
         [&](Studio& s) {
             Framing framing{new_id(), "Corner", at_x(300), CropPx{},
                             std::nullopt, 400, Easing{}};
             edit_layer(s.initial, s.layer, [&](Item& item) {
                 item.placement = at_x(100);
                 item.framings.push_back(framing);
             });
             return std::pair{Step(StepMoveToFraming{s.layer, framing.id}), placement_of(s.layer)};
         },
         "300.000000 glide 400", "100.000000 glide 400"},
        {"fade",
         [](Studio& s) {
             const Uuid blur = add_filter(s.initial, s.logo, "Blur");
             edit_source(s.initial, s.logo, [](Source& source) {
                 source.filters.back().props.values.insert_or_assign("amount", Value(0.25));
             });
             auto amount = [blur](const ModelState& state) {
                 const Filter* filter = find_filter(state, blur);
                 const auto fade = filter->fades.find("amount");
                 return std::to_string(*value_if<ValueKind::float_>(
                            *find_property(filter->props, "amount"))) +
                        (fade == filter->fades.end()
                             ? std::string(" still")
                             : " over " + std::to_string(fade->second.duration_ms));
             };
             return std::pair{Step(StepFadeFilter{blur, "amount", 0.75, 500, std::nullopt}),
                              std::function<std::string(const ModelState&)>(amount)};
         },
         "0.750000 over 500", "0.250000 over 500"},
        {"neon colours",
         [](Studio& s) {
             const Uuid sign = add_source(s.initial, "Sign", "tandra.text");
             set_source_property(s.initial, sign, "neon_palette", PropertyEnum{"fire"});
             auto colours = [sign](const ModelState& state) {
                 const PropertyBag& props = (*state.sources.find(sign))->props;
                 const Value* mode = find_property(props, "neon_colors");
                 return (mode ? value_if<ValueKind::enum_>(*mode)->text : std::string("own")) +
                        " " + value_if<ValueKind::enum_>(*find_property(props, "neon_palette"))->text;
             };
             return std::pair{Step(StepNeonColors{sign, ColorMode::cycle, "ocean", std::nullopt,
                                                  std::nullopt}),
                              std::function<std::string(const ModelState&)>(colours)};
         },
         "cycle ocean", "own fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        auto [action, read] = c.make(studio);
        Rule rule = rule_named("For a while", Trigger(TriggerManual{}),
                               {Step(StepFor{Box<Step>(std::move(action)), 2000})});
        // Nothing changed meanwhile, so what the action set must still count as the rule's.
        rule.leave_user_changes = true;
        const Uuid id = studio.add(std::move(rule)).id;
        studio.start();
        ASSERT_TRUE(run_rule_now(studio.state(), id));
        ASSERT_TRUE(studio.clock->wait_for_sleeper(2000, generous))
            << studio.finished(1).message.value_or("");
        EXPECT_EQ(read(*studio.now()), c.during);
        studio.clock->advance(2000);
        const RunRecord run = studio.finished(1);
        EXPECT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
        EXPECT_EQ(read(*studio.now()), c.after);
    }
}

TEST(Steps, ACancelledRunStillPutsBackWhatItsForStepChanged) {
    Studio studio;
    const Uuid layer = studio.layer;
    const Uuid id = studio.add(rule_named("Flash", Trigger(TriggerManual{}),
                                          {Step(StepFor{Box<Step>(Step(StepSetItemVisible{layer, true})),
                                                        2000})}))
                        .id;
    studio.start();
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(2000, generous));
    EXPECT_TRUE(studio.layer_visible(layer));
    cancel_rule_runs(studio.state(), id);
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::canceled);
    EXPECT_FALSE(studio.layer_visible(layer));
}

TEST(Steps, ForRefusesActionsThatCannotBePutBack) {
    Studio studio;
    const RunRecord run =
        run_steps_of(studio, {Step(StepFor{Box<Step>(wait_ms(10)), 100})});
    EXPECT_EQ(run.outcome, RunOutcome::failed);
    EXPECT_EQ(run.message,
              "choose an action that can be put back (visibility, scene, text, framing, filter, "
              "mute, volume, a plugin's setting or a neon sign's colors)");
}

TEST(Steps, WaitUntilTimesOutOrCarriesOn) {
    const Condition never{tandra::Test(TestCompare{number(1), Compare::equals, number(2)}), false};
    for (OnTimeout on_timeout : {OnTimeout::fail, OnTimeout::continue_}) {
        Studio studio;
        const RunRecord run = run_steps_of(studio, {Step(StepWaitUntil{never, 0, on_timeout})});
        const std::string text = "step 1: the condition did not become true before the timeout";
        if (on_timeout == OnTimeout::fail) {
            EXPECT_EQ(run.outcome, RunOutcome::failed);
            EXPECT_EQ(run.message, text);
        } else {
            EXPECT_EQ(run.outcome, RunOutcome::done);
            ASSERT_EQ(run.steps.size(), 1u);
            EXPECT_EQ(run.steps[0].message, text + "; carried on");
        }
    }
}

TEST(Steps, ARunsSceneSwitchFiresOtherRulesButNeverItsOwnAgain) {
    Studio studio;
    const Uuid again =
        studio.add(rule_named("Again", Trigger(TriggerSceneOnAir{studio.scene_x, false}),
                              {Step(StepSwitchScene{studio.scene_x, std::nullopt})}))
            .id;
    const Uuid witness =
        studio.add(rule_named("Witness", Trigger(TriggerSceneOnAir{studio.scene_x, false}), {}))
            .id;
    const Uuid sentinel =
        studio.add(rule_named("Sentinel", Trigger(TriggerLayerShown{studio.layer}), {})).id;
    studio.start();
    ASSERT_TRUE(run_rule_now(studio.state(), again));
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::done);
    EXPECT_EQ(*studio.now()->program.find(studio.canvas), studio.scene_x);
    // The notices are handled in order: once the sentinel ran, the switch's notice was handled.
    ASSERT_TRUE(studio.apply(Command(commands::SetItemVisible{studio.layer, true, false})));
    const auto runs = studio.runs_when([&](const std::vector<RunRecord>& all) {
        return std::any_of(all.begin(), all.end(),
                           [&](const RunRecord& r) { return r.rule == sentinel; });
    });
    bool witnessed = false;
    for (const RunRecord& r : runs) {
        EXPECT_FALSE(r.rule == again && r.because == "X went on air");
        witnessed = witnessed || (r.rule == witness && r.because == "X went on air");
    }
    EXPECT_TRUE(witnessed);
}

}  // namespace
}  // namespace tandra::testing
