// Rules run end to end over a real model thread: triggers from the model's notices, waits on
// the engine clock, steps applied as the rule's transactions, and the run history.

#include "automation/engine/tests/engine_fixture.h"
#include "automation/engine/trigger_seam.h"

namespace tandra::testing {
namespace {

Step show(const Uuid& item, bool visible = true) { return Step(StepSetItemVisible{item, visible}); }

TEST(RuleRuns, SceneSwitchWaitsThenShowsTheLayerAndRecordsTheRun) {
    Studio studio;
    const Rule& rule = studio.add(rule_named(
        "Logo after X", Trigger(TriggerSceneOnAir{studio.scene_x, false}),
        {wait_ms(1000), show(studio.layer)}));
    const Uuid rule_id = rule.id;
    studio.start();

    ASSERT_TRUE(studio.put_on_air(studio.scene_x));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(1000, generous));
    studio.clock->advance(999);
    ASSERT_TRUE(studio.clock->wait_for_sleeper(1000, generous));  // woken, still short of 1 s
    EXPECT_FALSE(studio.layer_visible(studio.layer));
    studio.clock->advance(1);

    const RunRecord run = studio.finished(1);
    EXPECT_EQ(run.rule, rule_id);
    EXPECT_EQ(run.rule_name, "Logo after X");
    EXPECT_EQ(run.because, "X went on air");
    EXPECT_EQ(run.outcome, RunOutcome::done);
    ASSERT_EQ(run.steps.size(), 2u);
    EXPECT_EQ(run.steps[0].finished_ms - run.steps[0].started_ms, 1000u);
    EXPECT_EQ(run.steps[1].outcome, RunOutcome::done);
    EXPECT_TRUE(studio.layer_visible(studio.layer));
}

TEST(RuleRuns, LayerTriggersFireOnVisibilityAndTheOffAirSceneFires) {
    Studio studio;
    studio.add(rule_named("Shown", Trigger(TriggerLayerShown{studio.layer}), {}));
    studio.add(rule_named("Left", Trigger(TriggerSceneOffAir{studio.start_scene}), {}));
    studio.start();

    ASSERT_TRUE(studio.apply(Command(commands::SetItemVisible{studio.layer, true, false})));
    ASSERT_TRUE(studio.put_on_air(studio.scene_x));
    auto runs = studio.runs_when([](const std::vector<RunRecord>& all) {
        return all.size() == 2 && all[0].outcome == RunOutcome::done &&
               all[1].outcome == RunOutcome::done;
    });
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].because, "Logo was shown");
    EXPECT_EQ(runs[1].because, "Start went off air");
}

// A rule's concurrency decides what a second firing does while a run waits.
TEST(RuleRuns, ConcurrencyDecidesWhatASecondFiringDoes) {
    struct Case {
        Concurrency concurrency;
        RunOutcome first;
        RunOutcome second;
        std::optional<std::string> second_message;
    };
    const Case cases[] = {
        {Concurrency::skip, RunOutcome::done, RunOutcome::skipped, "already running"},
        {Concurrency::restart, RunOutcome::canceled, RunOutcome::done, std::nullopt},
        {Concurrency::queue, RunOutcome::done, RunOutcome::done, std::nullopt},
        {Concurrency::parallel, RunOutcome::done, RunOutcome::done, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.concurrency));
        Studio studio;
        Rule rule = rule_named("Twice", Trigger(TriggerManual{}), {wait_ms(100)});
        rule.concurrency = c.concurrency;
        const Uuid id = studio.add(rule).id;
        studio.start();
        ASSERT_TRUE(run_rule_now(studio.state(), id));
        ASSERT_TRUE(studio.clock->wait_for_sleeper(100, generous));
        ASSERT_TRUE(run_rule_now(studio.state(), id));
        switch (c.concurrency) {
            case Concurrency::restart:  // the first ends at once; the second waits from 0
                EXPECT_EQ(studio.finished(1).outcome, RunOutcome::canceled);
                ASSERT_TRUE(studio.clock->wait_for_sleeper(100, generous));
                studio.clock->advance(100);
                break;
            case Concurrency::queue:  // the second starts when the first has ended
                studio.clock->advance(100);
                ASSERT_TRUE(studio.clock->wait_for_sleeper(200, generous));
                studio.clock->advance(100);
                break;
            case Concurrency::parallel:
                ASSERT_TRUE(studio.clock->wait_for_sleeper(100, generous, 2));
                studio.clock->advance(100);
                break;
            case Concurrency::skip:
                studio.clock->advance(100);
                break;
        }
        const RunRecord first = studio.finished(1);
        const RunRecord second = studio.finished(2);
        EXPECT_EQ(first.outcome, c.first);
        EXPECT_EQ(second.outcome, c.second);
        EXPECT_EQ(second.message, c.second_message);
    }
}

TEST(RuleRuns, FiringsThatLoopOrComeTooFastLeaveNoTrace) {
    Studio studio;
    Rule busy = rule_named("Busy", Trigger(TriggerManual{}), {});
    busy.concurrency = Concurrency::queue;
    const Uuid id = studio.add(busy).id;
    studio.start();
    const Rule rule = **studio.now()->rules.find(id);

    FireContext looped;
    looped.chain = {id};
    fire_rule(studio.state(), rule, "again", looped);
    FireContext long_chain;
    long_chain.chain.assign(8, new_id());
    fire_rule(studio.state(), rule, "chain", long_chain);
    EXPECT_TRUE(copy_run_log(studio.state()).empty());

    for (int i = 0; i < 25; ++i) {
        fire_rule(studio.state(), rule, "burst", FireContext{});
    }
    auto runs = studio.runs_when([](const std::vector<RunRecord>& all) {
        return all.size() == 20 && std::all_of(all.begin(), all.end(), [](const RunRecord& r) {
                   return r.outcome == RunOutcome::done;
               });
    });
    EXPECT_EQ(runs.back().run, 20u);
    studio.clock->advance(1000);
    fire_rule(studio.state(), rule, "later", FireContext{});
    EXPECT_EQ(studio.finished(21).because, "later");
}

TEST(RuleRuns, AnOnlyIfTestSkipsOrTurnsToTheElseSteps) {
    Studio studio;
    Condition on_air{tandra::Test(TestSceneOnAir{studio.scene_x}), false};
    Rule plain = rule_named("Plain", Trigger(TriggerManual{}), {show(studio.layer)});
    plain.only_if = on_air;
    Rule other = rule_named("Other", Trigger(TriggerManual{}), {});
    other.only_if = on_air;
    other.else_steps = {show(studio.layer)};
    const Uuid plain_id = studio.add(plain).id;
    const Uuid other_id = studio.add(other).id;
    studio.start();

    ASSERT_TRUE(run_rule_now(studio.state(), plain_id));
    const RunRecord skipped = studio.finished(1);
    EXPECT_EQ(skipped.outcome, RunOutcome::skipped);
    EXPECT_EQ(skipped.message, "the condition was not met");
    EXPECT_EQ(skipped.only_if, false);
    ASSERT_EQ(skipped.conditions.size(), 1u);
    EXPECT_EQ(skipped.conditions[0].kind, "scene_on_air");
    EXPECT_FALSE(studio.layer_visible(studio.layer));

    ASSERT_TRUE(run_rule_now(studio.state(), other_id));
    EXPECT_EQ(studio.finished(2).outcome, RunOutcome::done);
    EXPECT_TRUE(studio.layer_visible(studio.layer));
    EXPECT_FALSE(run_rule_now(studio.state(), new_id()));
}

TEST(RuleRuns, AStepOnADeletedLayerFailsTheRunWithItsNumber) {
    Studio studio;
    const Uuid id = studio.add(rule_named("Gone", Trigger(TriggerManual{}),
                                          {wait_ms(0), show(new_id())}))
                        .id;
    studio.start();
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    const RunRecord run = studio.finished(1);
    EXPECT_EQ(run.outcome, RunOutcome::failed);
    EXPECT_EQ(run.message, "step 2: the layer, framing, filter or scene it uses no longer exists");
}

TEST(RuleRuns, ReleasingTheEngineCancelsAWaitingRunAndJoinsItsThreads) {
    Studio studio;
    const Uuid id =
        studio.add(rule_named("Long", Trigger(TriggerManual{}), {wait_ms(60'000), show(studio.layer)}))
            .id;
    studio.start();
    std::shared_ptr<EngineState> kept = studio.engine->share();
    ASSERT_TRUE(run_rule_now(*kept, id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(60'000, generous));
    studio.engine.reset();  // returns once every engine thread has ended
    EXPECT_EQ(kept->threads.running(), 0u);
    const std::vector<RunRecord> runs = copy_run_log(*kept);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RunOutcome::canceled);
    ASSERT_EQ(runs[0].steps.size(), 1u);
    EXPECT_EQ(runs[0].steps[0].outcome, RunOutcome::canceled);
    EXPECT_FALSE(studio.layer_visible(studio.layer));
    ASSERT_TRUE(run_rule_now(*kept, id));  // a stopped engine starts nothing
    EXPECT_EQ(copy_run_log(*kept).size(), 1u);
}

TEST(RuleRuns, AWhileOnAirRunEndsWhenItsSceneLeavesTheAir) {
    Studio studio;
    studio.add(rule_named("While X", Trigger(TriggerSceneOnAir{studio.scene_x, true}),
                          {wait_ms(60'000), show(studio.layer)}));
    studio.start();
    ASSERT_TRUE(studio.put_on_air(studio.scene_x));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(60'000, generous));
    ASSERT_TRUE(studio.put_on_air(studio.start_scene));
    const RunRecord run = studio.finished(1);
    EXPECT_EQ(run.outcome, RunOutcome::canceled);
    EXPECT_FALSE(studio.layer_visible(studio.layer));
}

TEST(RuleRuns, SwitchingARuleOffEndsItsRuns) {
    Studio studio;
    const Uuid id =
        studio.add(rule_named("Long", Trigger(TriggerManual{}), {wait_ms(60'000)})).id;
    studio.start();
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(60'000, generous));
    ASSERT_TRUE(studio.apply(Command(commands::SetRuleEnabled{id, false})));
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::canceled);
}

TEST(RuleRunsDeathTest, ALockBrokenByAFailedHolderStopsTheNextTakerWithItsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Studio studio;
            const Uuid id = studio.add(rule_named("Any", Trigger(TriggerManual{}), {})).id;
            studio.start();
            try {
                auto held = studio.state().active.strict();
                throw std::runtime_error("a holder failed");
            } catch (const std::runtime_error&) {
            }
            std::shared_ptr<EngineState> engine = studio.engine->share();
            start_engine_worker(*engine, EngineWorker{"tandra-test-fire", [id](std::shared_ptr<EngineState> e) {
                                                          (void)run_rule_now(*e, id);
                                                      }});
            studio.clock->wait_for_sleeper(1, generous);  // the process ends first
        },
        "fatal: active");
}

TEST(RuleRuns, TriggerWorkersFireWithFieldsAndEndWithTheEngine) {
    Studio studio;
    Rule big = rule_named("Big cheer", Trigger(TriggerManual{}), {});
    big.only_if = Condition{tandra::Test(TestCompare{Expression(ExpressionReference{"amount"}),
                                                     Compare::greater_than,
                                                     Expression(ExpressionLiteral{10.0})}),
                            false};
    const Uuid id = studio.add(big).id;
    studio.start();
    std::atomic<bool> worker_ended{false};
    ASSERT_TRUE(start_engine_worker(
        studio.state(), EngineWorker{"tandra-test-trigger", [&](std::shared_ptr<EngineState> engine) {
                                         const Rule rule = **engine_snapshot(*engine)->rules.find(id);
                                         fire_rule_with_fields(*engine, rule, "12.5 bits",
                                                               {{{"trigger.amount", "12.5"}}, {}, {}});
                                         while (!wait_for_engine_stop(*engine, 60'000)) {
                                         }
                                         worker_ended = true;
                                     }}));
    const RunRecord run = studio.finished(1);
    EXPECT_EQ(run.outcome, RunOutcome::done);
    EXPECT_EQ(run.only_if, true);
    EXPECT_EQ(run.trigger_fields.at("trigger.amount"), "12.5");
    ASSERT_EQ(run.conditions.size(), 1u);
    EXPECT_EQ(run.conditions[0].observed, LogicValue(12.5));
    studio.engine.reset();
    EXPECT_TRUE(worker_ended);
}

}  // namespace
}  // namespace tandra::testing
