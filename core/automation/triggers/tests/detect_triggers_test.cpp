// Detector triggers moved by detection results: on and off by the start and stop settings, the
// source a trigger attributes its picture to, and the worker count of a pass.

#include <gtest/gtest.h>

#include "automation/triggers/detect_triggers.h"
#include "automation/triggers/tests/recording_firing.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {
namespace {

constexpr detect::WatchState S = detect::WatchState::on;
constexpr detect::WatchState N = detect::WatchState::off;
constexpr detect::WatchState U = detect::WatchState::undecided;

class DetectTriggers : public ::testing::Test {
  protected:
    void SetUp() override {
        detector.id = new_id();
        detector.name = "Logo";
        for (const char* name : {"Cam A", "Cam B", "Cam C"}) {
            detector.watch.push_back({add_source(model, name), std::nullopt});
        }
    }
    Uuid rule_on(DetectStart start, DetectStop stop) {
        return add_rule(model, TriggerDetect{detector.id, start, stop});
    }
    std::vector<detect::RuleOutcome> result(std::vector<detect::WatchState> outcomes, int64_t at = 0) {
        return match_detect_rules(firing, model, detector, outcomes, at, states);
    }
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Detector detector;
    RecordingFiring firing;
    std::map<Uuid, DetectTriggerState> states;
};

TEST_F(DetectTriggers, StartAndStopFollowTheirSettings) {
    struct Case {
        DetectStart start;
        DetectStop stop;
        std::vector<std::vector<detect::WatchState>> results;
        std::vector<bool> on_after;
    };
    const std::vector<Case> cases = {
        {DetectStart::all, DetectStop::not_all, {{S, S, N}, {S, S, S}, {S, S, U}, {S, N, S}},
         {false, true, true, false}},
        {DetectStart::any, DetectStop::none, {{N, S, N}, {S, N, N}, {U, N, U}},
         {true, true, false}},
        {DetectStart::any, DetectStop::none, {{U, U, U}, {S, U, U}, {U, U, U}},
         {false, true, true}},
    };
    for (const Case& c : cases) {
        model.rules = {};
        states.clear();
        const Uuid rule = rule_on(c.start, c.stop);
        for (size_t i = 0; i < c.results.size(); ++i) {
            const auto transitions = result(c.results[i], int64_t(i));
            ASSERT_EQ(transitions.size(), 1u);
            EXPECT_EQ(transitions[0].rule, rule);
            EXPECT_EQ(transitions[0].on, c.on_after[i]) << "result " << i;
        }
    }
}

TEST_F(DetectTriggers, StartsWithTheSeenSourcesAndEndsWhenGone) {
    const Uuid rule = rule_on(DetectStart::any, DetectStop::none);
    detector.watch[2].role = "wide shot";
    const auto came = result({S, N, S}, 100);
    EXPECT_EQ(came[0].change, detect::RuleChange::switched_on);
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, "Logo seen on Cam A and wide shot");
    EXPECT_EQ(firing.fired[0].fire.source, detector.watch[0].source);
    EXPECT_EQ(firing.put_backs,
              (std::vector<std::pair<Uuid, std::string>>{{rule, "Logo gone: put back"}}));
    const auto gone = result({N, N, N}, 200);
    EXPECT_EQ(gone[0].change, detect::RuleChange::switched_off);
    EXPECT_EQ(firing.ended, std::vector<Uuid>{rule});
    EXPECT_EQ(result({}, 300)[0].change, detect::RuleChange::unchanged) << "an empty result changes nothing";
}

TEST_F(DetectTriggers, APictureMovingSourcesRunsAMirroringRuleAgain) {
    const Uuid mirroring = rule_on(DetectStart::any, DetectStop::none);
    edit_rule(model, mirroring, [](Rule& r) {
        r.steps = {Step{StepShowInMirror{new_id(), std::nullopt}}};
    });
    const Uuid plain = rule_on(DetectStart::any, DetectStop::none);
    result({N, S, N}, 100);
    result({S, S, N}, 200);  // A is seen too, but B has been seen longer
    firing.clear();
    result({S, N, N}, 300);
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].rule, mirroring);
    EXPECT_EQ(firing.fired[0].fire.because, "Logo now seen on Cam A instead");
    EXPECT_EQ(firing.fired[0].fire.source, detector.watch[0].source);
    EXPECT_EQ(states[plain].source, detector.watch[0].source);
}

TEST_F(DetectTriggers, ADeletedSourceGivesAnEmptyName) {
    rule_on(DetectStart::any, DetectStop::none);
    detector.watch.push_back({new_id(), std::nullopt});
    result({N, N, S, S}, 0);
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, "Logo seen on Cam C and ");
}

TEST(DetectWorkers, AQuarterOfTheProcessorsUpToFour) {
    EXPECT_EQ(detect_workers(3, 10), 1u);
    EXPECT_EQ(detect_workers(8, 10), 2u);
    EXPECT_EQ(detect_workers(64, 10), 4u);
    EXPECT_EQ(detect_workers(64, 3), 3u);
    EXPECT_EQ(detect_workers(0, 3), 1u);
}

}  // namespace
}  // namespace tandra::testing
