// Steps that call the studio's workers: stand-ins record what they were asked and answer as
// told, so each step's messages, outputs and refusals can be checked.

#include <gtest/gtest.h>

#include <mutex>

#include "automation/engine/tests/engine_fixture.h"
#include "json/text_reader.h"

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

    // The rain plug-in: a whole number, a switch and a button offered to automations.
    std::optional<json::Value> plugin_schema(std::string_view type_id) override {
        if (type_id != "plugin.weather/rain") {
            return std::nullopt;
        }
        return *json::parse_json_value(R"({"props":[
            {"key":"drops","label":"Drops","type":"int","automatable":true,"default":8,
             "min":1,"max":64,"step":1},
            {"key":"wind","label":"Wind","type":"bool","automatable":true,"default":false},
            {"key":"gust","label":"Gust","type":"button","automatable":true},
            {"key":"seed","label":"Seed","type":"int","default":1,"min":0,"max":9,"step":1}]})");
    }
    std::vector<std::pair<Uuid, std::string>> fired;
    std::expected<void, std::string> trigger_plugin_action(const Uuid& source,
                                                           const std::string& key) override {
        std::lock_guard guard(lock);
        fired.emplace_back(source, key);
        return {};
    }
};

struct FakeFreezer final : EngineFreezer {
    std::mutex lock;
    std::vector<std::optional<std::string>> asked;
    std::expected<std::string, std::string> freeze(const Shot&,
                                                   const std::optional<std::string>& save_path) override {
        std::lock_guard guard(lock);
        asked.push_back(save_path);
        return save_path ? *save_path + "/Still.png" : std::string("tandra-still:1");
    }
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
        {"still of a missing scene",
         [](Studio&) {
             return Step(StepFreezeStill{ShotScene{new_id()}, StillIntoNewLayer{}, std::nullopt});
         },
         "step 1: that scene isn't in the collection"},
        {"still into a text",
         [](Studio& s) {
             return Step(StepFreezeStill{ShotProgram{}, StillIntoSource{s.logo}, std::nullopt});
         },
         "step 1: a still goes into a picture source"},
        {"no freezer",
         [](Studio&) { return Step(StepFreezeStill{ShotProgram{}, StillIntoNewLayer{}, std::nullopt}); },
         "step 1: freezing a still needs the GPU preview running"},
        {"plugin setting gone",
         [](Studio&) { return Step(StepSetPluginSetting{new_id(), "drops", Value(int64_t{3}), std::nullopt}); },
         "step 1: the source it changes no longer exists"},
        {"not a plugin",
         [](Studio& s) { return Step(StepSetPluginSetting{s.logo, "drops", Value(int64_t{3}), std::nullopt}); },
         "step 1: Logo isn't a plugin's source"},
        {"plugin without host",
         [](Studio& s) {
             const Uuid rain = add_source(s.initial, "Rain", "plugin.weather/rain");
             return Step(StepTriggerPluginAction{rain, "gust"});
         },
         "step 1: a plugin's setting needs Studio's outputs running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const RunRecord run = run_one(studio, c.step(studio));
        EXPECT_EQ(run.outcome, RunOutcome::failed);
        EXPECT_EQ(run.message, c.message);
    }
}

TEST(WorkerSteps, PluginSettingsAreCheckedAgainstTheRunningPluginsSchema) {
    struct Case {
        const char* name;
        std::string key;
        std::optional<Value> value;
        std::optional<Switch> to;
        std::optional<std::string> message;  // none: done
        std::optional<Value> stored;
    };
    const Case cases[] = {
        {"a number", "drops", Value(int64_t{12}), std::nullopt, std::nullopt, Value(int64_t{12})},
        {"a whole float", "drops", Value(12.0), std::nullopt, std::nullopt, Value(int64_t{12})},
        {"out of range", "drops", Value(int64_t{99}), std::nullopt, "step 1: drops goes from 1 to 64",
         std::nullopt},
        {"a text for a number", "drops", Value(PropertyText{"lots"}), std::nullopt,
         "step 1: that isn't a value drops can take", std::nullopt},
        {"nothing to set", "drops", std::nullopt, std::nullopt, "step 1: choose what to set drops to",
         std::nullopt},
        {"toggled on", "wind", std::nullopt, Switch::toggle, std::nullopt, Value(true)},
        {"toggling a number", "drops", std::nullopt, Switch::toggle,
         "step 1: Drops isn't on or off", std::nullopt},
        {"not offered", "seed", Value(int64_t{2}), std::nullopt,
         "step 1: this source has no setting \"seed\" (it has: drops, wind, gust)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio studio;
        const Uuid rain = add_source(studio.initial, "Rain", "plugin.weather/rain");
        const Uuid id = studio.add(rule_named("Weather", Trigger(TriggerManual{}),
                                              {Step(StepSetPluginSetting{rain, c.key, c.value, c.to})}))
                            .id;
        studio.start();
        attach_host(studio.state(), std::make_shared<FakeHost>());
        ASSERT_TRUE(run_rule_now(studio.state(), id));
        const RunRecord run = studio.finished(1);
        EXPECT_EQ(run.message, c.message);
        const Value* stored = find_property((*studio.now()->sources.find(rain))->props, c.key);
        EXPECT_EQ(stored ? std::optional<Value>(*stored) : std::nullopt, c.stored);
    }
}

TEST(WorkerSteps, APluginsActionRunsThroughTheHostAndASettingIsNoAction) {
    Studio studio;
    const Uuid rain = add_source(studio.initial, "Rain", "plugin.weather/rain");
    const Uuid gust = studio.add(rule_named("Gust", Trigger(TriggerManual{}),
                                            {Step(StepTriggerPluginAction{rain, "gust"})}))
                          .id;
    const Uuid wind = studio.add(rule_named("Wind", Trigger(TriggerManual{}),
                                            {Step(StepTriggerPluginAction{rain, "wind"})}))
                          .id;
    studio.start();
    auto host = std::make_shared<FakeHost>();
    attach_host(studio.state(), host);
    ASSERT_TRUE(run_rule_now(studio.state(), gust));
    EXPECT_EQ(studio.finished(1).outcome, RunOutcome::done);
    ASSERT_TRUE(run_rule_now(studio.state(), wind));
    EXPECT_EQ(studio.finished(2).message,
              "step 1: wind is a setting, not an action: use Set plugin setting");
    std::lock_guard guard(host->lock);
    EXPECT_EQ(host->fired, (std::vector<std::pair<Uuid, std::string>>{{rain, "gust"}}));
}

TEST(WorkerSteps, AFrozenStillGoesIntoANewLayerOnAir) {
    Studio studio;
    const Uuid id = studio.add(rule_named("Freeze", Trigger(TriggerManual{}),
                                          {Step(StepFreezeStill{ShotProgram{}, StillIntoNewLayer{},
                                                                "/stills/{date:iso}"})}))
                        .id;
    studio.start();
    studio.clock->set_unix_ms(1'767'225'600'000 + 12 * 3'600'000);  // 2026-01-01, midday UTC
    auto freezer = std::make_shared<FakeFreezer>();
    attach_freezer(studio.state(), freezer);
    ASSERT_TRUE(run_rule_now(studio.state(), id));
    const RunRecord run = studio.finished(1);
    ASSERT_EQ(run.outcome, RunOutcome::done) << run.message.value_or("");
    {
        std::lock_guard guard(freezer->lock);
        EXPECT_EQ(freezer->asked, (std::vector<std::optional<std::string>>{"/stills/2026-01-01"}));
    }
    const auto shown = run.steps[0].outputs.find("output.source");
    ASSERT_NE(shown, run.steps[0].outputs.end());
    const Uuid still = *parse_uuid(std::get<std::string>(shown->second));
    const auto state = studio.now();
    const auto* source = state->sources.find(still);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ((*source)->type_id, "tandra.image");
    EXPECT_EQ(*find_property((*source)->props, "file"),
              Value(PropertyPath{"/stills/2026-01-01/Still.png"}));
    EXPECT_EQ(run.steps[0].outputs.at("output.path"), LogicValue(std::string("/stills/2026-01-01/Still.png")));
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
