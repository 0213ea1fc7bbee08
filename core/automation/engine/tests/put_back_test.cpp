// Putting back what a rule changed once its condition ends, leaving alone what the user changed.

#include <gtest/gtest.h>

#include "automation/engine/runs/put_back.h"
#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

struct PutBack : ::testing::Test {
    Studio studio;
    Uuid caption = add_source(studio.initial, "Caption", "tandra.text");
    Uuid effect = add_filter(studio.initial, studio.logo, "Glow");
    Uuid rule;

    void SetUp() override {
        set_source_property(studio.initial, caption, "text", Value(PropertyText{"hello"}));
        rule = studio
                   .add(rule_named("Camera back", Trigger(TriggerManual{}),
                                   {Step(StepSetItemVisible{studio.layer, true}),
                                    Step(StepSetText{caption, "bye", 0}),
                                    Step(StepToggleFilter{effect}),
                                    Step(StepSetItemVisible{studio.layer, true})}))
                   .id;
        studio.start();
    }
    std::string text() {
        const auto* found = property_if<ValueKind::text>((*studio.now()->sources.find(caption))->props,
                                                         "text");
        return found ? found->text : std::string();
    }
    bool effect_on() { return find_filter(*studio.now(), effect)->enabled; }
    // Records the put back, runs the rule and lets `user` change things before putting back.
    RunRecord run_and_put_back(const std::function<void()>& user) {
        const Rule& held = **studio.now()->rules.find(rule);
        record_put_back(studio.state(), *studio.now(), held, "Camera is back: put back");
        EXPECT_TRUE(run_rule_now(studio.state(), rule));
        EXPECT_EQ(studio.finished(1).outcome, RunOutcome::done);
        user();
        put_back_rule(studio.state(), rule, *studio.now());
        return studio.finished(2);
    }
};

TEST_F(PutBack, TheFirstStepToTouchAThingDecidesItsRestore) {
    const std::vector<Command> restore =
        restore_commands_for(*studio.now(), **studio.now()->rules.find(rule));
    ASSERT_EQ(restore.size(), 3u);
    EXPECT_EQ(restore[0], Command(commands::SetItemVisible{studio.layer, false, true}));
    EXPECT_EQ(restore[1], Command(commands::SetProperty{caption, "text", Value(PropertyText{"hello"})}));
    EXPECT_EQ(restore[2], Command(commands::SetFilterEnabled{effect, true}));
}

TEST_F(PutBack, EverythingGoesBackWhenTheUserChangedNothing) {
    const RunRecord put_back = run_and_put_back([] {});
    EXPECT_EQ(put_back.because, "Camera is back: put back");
    EXPECT_EQ(put_back.outcome, RunOutcome::done);
    EXPECT_EQ(put_back.message, std::nullopt);
    EXPECT_FALSE(studio.layer_visible(studio.layer));
    EXPECT_EQ(text(), "hello");
    EXPECT_TRUE(effect_on());
}

TEST_F(PutBack, WhatTheUserChangedSinceIsLeftAlone) {
    const RunRecord put_back = run_and_put_back([&] {
        ASSERT_TRUE(studio.apply(
            Command(commands::SetProperty{caption, "text", Value(PropertyText{"mine"})})));
    });
    EXPECT_EQ(put_back.message, "left alone 1 thing you changed since");
    EXPECT_EQ(text(), "mine");
    EXPECT_FALSE(studio.layer_visible(studio.layer));
    EXPECT_TRUE(effect_on());
}

TEST_F(PutBack, NothingGoesBackWhenTheUserChangedEverything) {
    const RunRecord put_back = run_and_put_back([&] {
        ASSERT_TRUE(studio.apply(Command(commands::SetItemVisible{studio.layer, false, false})));
        ASSERT_TRUE(studio.apply(
            Command(commands::SetProperty{caption, "text", Value(PropertyText{"mine"})})));
        ASSERT_TRUE(studio.apply(Command(commands::SetFilterEnabled{effect, true})));
    });
    EXPECT_EQ(put_back.outcome, RunOutcome::done);
    EXPECT_EQ(put_back.message, "nothing put back: you changed it since");
}

TEST_F(PutBack, ARuleWithoutPutBackOnlyEndsItsRuns) {
    Rule plain = **studio.now()->rules.find(rule);
    plain.put_back = false;
    record_put_back(studio.state(), *studio.now(), plain, "ignored");
    put_back_rule(studio.state(), rule, *studio.now());
    ASSERT_TRUE(run_rule_now(studio.state(), rule));
    EXPECT_EQ(studio.finished(1).because, "Run button");  // no put back took a run number
}

}  // namespace
}  // namespace tandra::testing
