// Conditions evaluated against the live studio, with their log entries.

#include <gtest/gtest.h>

#include "automation/engine/runs/evaluate_test.h"
#include "automation/engine/runs/switch_record.h"
#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

Condition leaf(Test test, bool negated = false) { return Condition{std::move(test), negated}; }
Condition all_of(std::vector<Condition> conditions, bool negated = false) {
    return Condition{tandra::Test(TestAll{std::move(conditions)}), negated};
}
Condition compare(double left, Compare op, double right) {
    return leaf(tandra::Test(TestCompare{Expression(ExpressionLiteral{left}), op,
                                 Expression(ExpressionLiteral{right})}));
}

struct Evaluation : ::testing::Test {
    Studio studio;
    FireContext fire;
    RunState run;
    void SetUp() override { studio.start(); }
    TestResult check(const Condition& condition, uint64_t step = 0) {
        return evaluate_test(studio.state(), condition, step, fire, run);
    }
};

TEST_F(Evaluation, CombinedTestsStopAtTheFirstDecidingChildAndLogChildrenFirst) {
    const Condition passing = compare(1, Compare::less_than, 2);
    const Condition failing = compare(3, Compare::less_than, 2);
    EXPECT_EQ(check(all_of({passing, failing, passing}, true)), true);
    ASSERT_EQ(run.conditions.size(), 3u);  // the third child was never evaluated
    EXPECT_EQ(run.conditions[0].observed, LogicValue(1.0));
    EXPECT_EQ(run.conditions[0].expected, LogicValue(2.0));
    EXPECT_EQ(run.conditions[1].value, false);
    EXPECT_EQ(run.conditions[2].kind, "all");
    EXPECT_EQ(run.conditions[2].value, true);
    EXPECT_EQ(run.conditions[2].observed, LogicValue(false));  // before the "not"

    run.conditions.clear();
    EXPECT_EQ(check(all_of({})), true);
    EXPECT_EQ(check(leaf(tandra::Test(TestAny{}))), false);
    EXPECT_EQ(run.conditions[1].observed, LogicValue(false));
}

TEST_F(Evaluation, ConditionsNestAtMostEightLevels) {
    Condition nested = compare(1, Compare::equals, 1);
    for (int level = 1; level < 8; ++level) {
        nested = leaf(tandra::Test(TestNot{Box<Condition>(nested)}));
    }
    EXPECT_TRUE(check(nested).has_value());
    run.conditions.clear();
    nested = leaf(tandra::Test(TestNot{Box<Condition>(nested)}));
    EXPECT_EQ(check(nested), TestResult(std::unexpected("conditions can nest at most 8 levels")));
    EXPECT_TRUE(run.conditions.empty());
}

TEST_F(Evaluation, TimeWindowsAcrossMidnightCountFromTheDayTheyStart) {
    const Condition friday_night = leaf(tandra::Test(TestTimeWindow{{4}, 1320, 120}));
    struct Case {
        EngineLocalTime at;
        bool holds;
    };
    const Case cases[] = {{{5, 1, 30}, true}, {{4, 23, 0}, true}, {{4, 1, 30}, false},
                          {{5, 2, 0}, false}};
    for (const Case& c : cases) {
        studio.clock->set_local_time(c.at);
        EXPECT_EQ(check(friday_night), c.holds) << int(c.at.weekday) << " " << int(c.at.hour);
    }
    EXPECT_EQ(check(leaf(tandra::Test(TestTimeWindow{{0}, 0, 1440}))),
              TestResult(std::unexpected("choose weekdays and times within a day")));
}

TEST_F(Evaluation, StudioStateTestsReadTheSnapshotAndNameTheAskingStep) {
    EXPECT_EQ(check(leaf(tandra::Test(TestSceneOnAir{studio.start_scene}))), true);
    EXPECT_EQ(check(leaf(tandra::Test(TestLayerVisible{studio.layer}))), false);
    EXPECT_EQ(check(leaf(tandra::Test(TestLayerVisible{new_id()})), 4),
              TestResult(std::unexpected(
                  "step 4: the layer, effect, source or scene it checks no longer exists")));
    EXPECT_EQ(check(leaf(tandra::Test(TestAudioLevel{studio.logo, Compare::greater_than, -20}))),
              TestResult(std::unexpected("the audio level is unavailable")));
    set_sampled_levels(studio.state(), {{studio.logo, -12.5f}});
    EXPECT_EQ(check(leaf(tandra::Test(TestAudioLevel{studio.logo, Compare::greater_than, -20}))), true);
    EXPECT_EQ(check(leaf(tandra::Test(TestOutputActive{OutputKind::stream})), 3),
              TestResult(std::unexpected("step 3: checking an output needs Studio's outputs running")));
    EXPECT_EQ(check(leaf(tandra::Test(TestUnknown{}))),
              TestResult(std::unexpected("this condition needs a newer version of Studio")));
    EXPECT_EQ(run.conditions.back().value, std::nullopt);
    EXPECT_EQ(run.conditions.back().message, "this condition needs a newer version of Studio");
}

TEST_F(Evaluation, ATimedSwitchIsOnAirUntilItsTransitionEnds) {
    Transition fade;
    fade.kind = TransitionKind(transition_kinds::Fade{});
    fade.duration_ms = 1000;
    note_program_switch(studio.state(), *studio.now(), studio.canvas, studio.start_scene,
                        studio.scene_x, fade);
    studio.clock->advance(300);
    ASSERT_EQ(current_transition_state(studio.state()).transitions.size(), 1u);
    EXPECT_EQ(current_transition_state(studio.state()).transitions[0].to_scene, studio.scene_x);
    studio.clock->advance(700);
    EXPECT_TRUE(current_transition_state(studio.state()).transitions.empty());
}

struct MediaHost final : EngineHost {
    MediaSample sample;
    std::optional<bool> output_on(OutputKind) override { return std::nullopt; }
    std::expected<void, std::string> set_output(OutputKind, bool) override { return {}; }
    std::expected<void, std::string> restart_media(const Uuid&) override { return {}; }
    std::optional<MediaSample> media_status(const Uuid&) override { return sample; }
};

TEST(MediaProgress, AFinishedVideoHoldsOnAirEvenPausedButNotWhenHidden) {
    Studio studio;
    const Uuid clip = add_source(studio.initial, "Clip", "tandra.media");
    studio.start();
    FireContext fire;
    RunState run;
    const Condition finished{tandra::Test(TestMediaProgress{clip, MediaPoint(MediaFinished{})}), false};
    EXPECT_EQ(evaluate_test(studio.state(), finished, 0, fire, run), false);  // nothing plays it
    auto host = std::make_shared<MediaHost>();
    host->sample = MediaSample{10.0, 10.0, 0, 1.0, false, true, true};
    attach_host(studio.state(), host);
    EXPECT_EQ(evaluate_test(studio.state(), finished, 0, fire, run), true);
    EXPECT_EQ(run.conditions.back().expected, LogicValue(1.0));
    host->sample.on_air = false;
    EXPECT_EQ(evaluate_test(studio.state(), finished, 0, fire, run), false);
    const Condition logo{tandra::Test(TestMediaProgress{studio.logo, MediaPoint(MediaFinished{})}),
                         false};
    EXPECT_EQ(evaluate_test(studio.state(), logo, 2, fire, run),
              TestResult(std::unexpected("step 2: Logo isn't a video or sound")));
}

TEST_F(Evaluation, TheConditionLogKeepsTenThousandEntries) {
    const Condition one = compare(1, Compare::equals, 1);
    for (size_t i = 0; i < condition_log_limit + 1; ++i) {
        ASSERT_EQ(check(one), true);
    }
    EXPECT_EQ(run.conditions.size(), condition_log_limit);
}

}  // namespace
}  // namespace tandra::testing
