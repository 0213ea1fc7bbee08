// Steps that call the studio's workers: stand-ins record what they were asked and answer as
// told, so each step's messages, outputs and refusals can be checked.

#include <gtest/gtest.h>

#include <mutex>

#include "automation/engine/tests/engine_fixture.h"

namespace tandra::testing {
namespace {

struct FakeHost final : EngineHost {
    std::mutex lock;
    std::optional<bool> streaming;  // none: cannot tell
    std::vector<std::pair<OutputKind, bool>> set;
    std::optional<bool> output_on(OutputKind) override {
        std::lock_guard guard(lock);
        return streaming;
    }
    std::expected<void, std::string> set_output(OutputKind kind, bool on) override {
        std::lock_guard guard(lock);
        set.emplace_back(kind, on);
        return {};
    }
    std::expected<void, std::string> restart_media(const Uuid&) override {
        return std::unexpected("the media isn't loaded");
    }
    std::atomic<bool> transition{true};
    std::optional<bool> transition_running() override { return transition.load(); }
};

struct FakeShooter final : EngineShooter {
    std::expected<std::vector<std::string>, std::string> shoot(const Shot&,
                                                               const std::optional<std::string>&,
                                                               const ShotSave&) override {
        return std::vector<std::string>{"/shots/a.png", "/shots/b.png", "/shots/c.png"};
    }
};

RunRecord run_one(Studio& studio, Step step) {
    const Uuid id = studio.add(rule_named("Worker", Trigger(TriggerManual{}), {std::move(step)})).id;
    studio.start();
    EXPECT_TRUE(run_rule_now(studio.state(), id));
    return studio.finished(1);
}

TEST(WorkerSteps, MissingWorkersAndRefusalsNameTheStep) {
    struct Case {
        const char* name;
        std::function<Step(Studio&)> step;
        std::string message;
    };
    const Case cases[] = {
        {"screenshot", [](Studio&) { return Step(StepScreenshot{}); },
         "step 1: screenshots need the GPU preview running"},
        {"replay", [](Studio&) { return Step(StepSaveReplay{}); },
         "step 1: saving a replay needs the GPU preview running"},
        {"output", [](Studio&) { return Step(StepOutput{OutputKind::record, Switch::on}); },
         "step 1: starting or stopping an output needs Studio's outputs running"},
        {"media", [](Studio& s) { return Step(StepRestartMedia{s.logo}); },
         "step 1: restarting media needs Studio's outputs running"},
        {"no sound", [](Studio& s) { return Step(StepSetMuted{s.logo, Switch::toggle}); },
         "step 1: Logo has no sound"},
        {"not a timer", [](Studio& s) { return Step(StepTimer{s.logo, TimerOp(TimerStart{}), false}); },
         "step 1: Logo isn't a Timer"},
        {"gone", [](Studio&) { return Step(StepSetMuted{new_id(), Switch::on}); },
         "step 1: the source it mutes no longer exists"},
        {"not a wall",
         [](Studio& s) {
             return Step(StepClipWall{s.logo, ClipWallOp(wall_ops::Highlight{1}), std::nullopt});
         },
         "step 1: Logo isn't a Clip Wall"},
        {"missing tile",
         [](Studio& s) {
             return Step(StepClipWall{s.logo, ClipWallOp(wall_ops::Highlight{1}), "steps.pick.tile"});
         },
         "step 1: nothing is called steps.pick.tile (a pick step's label, then .tile)"},
        {"freeze nothing", [](Studio&) { return Step(StepFreeze{}); },
         "step 1: choose what to freeze"},
        {"own clip",
         [](Studio& s) {
             const Uuid wall = add_source(s.initial, "Wall", "tandra.clip_wall");
             return Step(StepFreeze{std::nullopt, wall, std::nullopt, std::nullopt, Switch::on});
         },
         "step 1: tile 1 of Wall shows its own clip (show a source or scene in it first)"},
        {"not neon", [](Studio& s) { return Step(StepNeonSign{s.logo, NeonOp::ignite}); },
         "step 1: Logo isn't a text or picture layer"},
        {"no screen", [](Studio& s) { return Step(StepShowInMirror{s.logo, std::nullopt}); },
         "step 1 shows the screen that saw it, but this run wasn't started by a screen"},
        {"replay gone", [](Studio&) { return Step(StepReplayFilter{new_id()}); },
         "step 1: the effect it replays no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const RunRecord run = run_one(studio, c.step(studio));
        EXPECT_EQ(run.outcome, RunOutcome::failed);
        EXPECT_EQ(run.message, c.message);
    }
}

TEST(WorkerSteps, RewindingAFilterThatIsNoFilmLeavesItAsItIs) {
    Studio studio;
    const Uuid glow = add_filter(studio.initial, studio.logo, "Glow");
    const RunRecord run = run_one(studio, Step(StepRewindFilter{glow}));
    EXPECT_EQ(run.outcome, RunOutcome::done);
    EXPECT_EQ(run.steps[0].message,
              "step 1: Glow has nothing to rewind (only an Instant film does); left as it is");
}

TEST(WorkerSteps, WaitingForTheSceneTransitionLastsWhileTheHostShowsOneRunning) {
    Studio studio;
    const Uuid id = studio.add(rule_named("After the fade", Trigger(TriggerManual{}),
                                          {Step(StepWaitTransition{}), Step(StepSetItemVisible{studio.layer, true})}))
                        .id;
    studio.start();
    auto host = std::make_shared<FakeHost>();
    attach_host(studio.state(), host);
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    ASSERT_TRUE(studio.clock->wait_for_sleeper(4, generous));
    EXPECT_FALSE(studio.layer_visible(studio.layer));
    host->transition = false;
    studio.clock->advance(4);
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::done);
    EXPECT_TRUE(studio.layer_visible(studio.layer));
}

TEST(WorkerSteps, AScreenshotLeavesItsPathsForLaterSteps) {
    Studio studio;
    const Uuid id = studio.add(rule_named("Shot", Trigger(TriggerManual{}), {Step(StepScreenshot{})})).id;
    studio.start();
    attach_shooter(studio.state(), std::make_shared<FakeShooter>());
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    const RunRecord run = studio.finished(1);
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    EXPECT_EQ(run.steps[0].outputs,
              (LogicValues{{"output.path", std::string("/shots/a.png")},
                           {"output.paths", std::string("/shots/a.png\n/shots/b.png\n/shots/c.png")}}));
}

TEST(WorkerSteps, OutputsAreSwitchedThroughTheHostAndAnUnknownStateRefusesAToggle) {
    Studio studio;
    const Uuid toggle =
        studio.add(rule_named("Toggle", Trigger(TriggerManual{}),
                              {Step(StepOutput{OutputKind::stream, Switch::toggle})}))
            .id;
    const Uuid camera =
        studio.add(rule_named("Camera", Trigger(TriggerManual{}),
                              {Step(StepOutput{OutputKind::virtual_camera, Switch::on}),
                               Step(StepRestartMedia{studio.logo})}))
            .id;
    studio.start();
    auto host = std::make_shared<FakeHost>();
    attach_host(studio.state(), host);

    ASSERT_TRUE(run_rule_now(studio.state(), toggle));
    EXPECT_EQ(studio.finished(1).message, "step 1: Studio can't tell whether streaming is on");
    ASSERT_TRUE(run_rule_now(studio.state(), camera));
    EXPECT_EQ(studio.finished(2).message, "step 2: the media isn't loaded");
    host->streaming = true;
    ASSERT_TRUE(run_rule_now(studio.state(), toggle));
    EXPECT_EQ(studio.finished(3).outcome, RunOutcome::done);
    std::lock_guard guard(host->lock);
    EXPECT_EQ(host->set, (std::vector<std::pair<OutputKind, bool>>{{OutputKind::virtual_camera, true},
                                                                   {OutputKind::stream, false}}));
}

}  // namespace
}  // namespace tandra::testing
