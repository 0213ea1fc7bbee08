// The sources the renderer keeps running besides the program's: which sets count, when an
// isolated recording is in play, how two sound readings fold, when sound moves the picture, and
// the hand-over that each tick makes before it draws.

#include "clock/sources/sources_in_use.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "clock/clock_tick.h"
#include "clock/level_trigger_flag.h"
#include "clock/tests/clock_fakes.h"
#include "clock/tests/output_group_fixtures.h"
#include "output/ndi_picture_output.h"

namespace tandra::clock {
namespace {

using namespace tandra::clock::testing;

Uuid id(uint8_t n) {
    return Uuid{{n}};
}

TEST(SourcesInUse, EverySetIsAddedAndTheAutomationSetsOnlyWithAnEngine) {
    SourceUseInputs inputs;
    inputs.automation_first = {id(1)};
    inputs.automation_second = {id(2)};
    inputs.vcam_scene_sources = {id(3)};
    inputs.ndi_scene_sources = {id(4), id(3)};
    inputs.always_in_use = {id(5)};
    inputs.switcher_sources = {id(6)};
    inputs.projectors = {{id(7)}, {id(8)}, true};
    EXPECT_FALSE(automations_watch(inputs));
    EXPECT_EQ(work_out_sources_in_use(inputs).in_use,
              (std::set<Uuid>{id(3), id(4), id(5), id(6), id(7)}));
    inputs.has_automation = true;
    EXPECT_TRUE(automations_watch(inputs));
    const SourcesInUse use = work_out_sources_in_use(inputs);
    EXPECT_EQ(use.in_use, (std::set<Uuid>{id(1), id(2), id(3), id(4), id(5), id(6), id(7)}));
    EXPECT_EQ(use.projector_set, std::set<Uuid>{id(8)}) << "the projector set stays apart";
    EXPECT_TRUE(use.projector_refresh);
    inputs.automation_first.clear();
    EXPECT_TRUE(automations_watch(inputs)) << "the rules' set alone still watches";
    inputs.automation_second.clear();
    EXPECT_FALSE(automations_watch(inputs));
}

TEST(SourcesInUse, IsolatedTracksAndWhenTheyAreInPlay) {
    struct Case {
        std::optional<RunningRecording> main, vertical;
        bool flag;
        std::set<Uuid> tracks;
        bool mode_off, in_play;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, {}, true, false},
        {std::nullopt, std::nullopt, true, {}, true, true},
        {RunningRecording{{id(1)}, true}, std::nullopt, false, {id(1)}, false, true},
        {RunningRecording{{}, true}, std::nullopt, true, {}, false, false},
        {RunningRecording{{id(1)}, false},
         RunningRecording{{id(2)}, true},
         false,
         {id(1), id(2)},
         false,
         true},
        {RunningRecording{{id(1)}, false}, std::nullopt, false, {id(1)}, true, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SourceUseInputs inputs;
        inputs.main_recording = cases[i].main;
        inputs.vertical_recording = cases[i].vertical;
        inputs.some_source_records_alone = cases[i].flag;
        const SourcesInUse use = work_out_sources_in_use(inputs);
        EXPECT_EQ(use.isolated_tracks, cases[i].tracks) << i;
        EXPECT_EQ(use.isolated_mode_off, cases[i].mode_off) << i;
        EXPECT_EQ(use.isolated_in_play, cases[i].in_play) << i;
    }
}

TEST(SoundUse, LevelsFoldToTheLargerReadingAndMovePictureOnlyWhenHeard) {
    EXPECT_EQ(fold_levels({{"mic", 0.2f}, {"music", 0.9f}}, {{"mic", 0.5f}, {"game", 0.1f}}),
              (SoundLevels{{"game", 0.1f}, {"mic", 0.5f}, {"music", 0.9f}}));
    EXPECT_EQ(fold_levels({{"mic", 0.7f}}, {{"mic", 0.5f}}), (SoundLevels{{"mic", 0.7f}}));
    EXPECT_TRUE(fold_levels({}, {}).empty());

    SourceUseInputs inputs;
    inputs.levels_first = {{"mic", 0.8f}};
    std::vector<SoundLevels> asked;
    inputs.layers_hear_sound = [&](const SoundLevels& levels) {
        asked.push_back(levels);
        return levels.at("mic") > 0.5f;
    };
    EXPECT_FALSE(sound_use(inputs).moves_picture) << "no audio sink";
    EXPECT_TRUE(sound_use(inputs).levels.empty());
    inputs.has_audio_sink = true;
    EXPECT_TRUE(sound_use(inputs).moves_picture);
    inputs.levels_first = {{"mic", 0.3f}};
    EXPECT_FALSE(sound_use(inputs).moves_picture);
    inputs.levels_first = {};
    EXPECT_FALSE(sound_use(inputs).moves_picture);
    EXPECT_EQ(asked.size(), 2u) << "no levels: no layer is asked";
    inputs.layers_hear_sound = nullptr;  // no sound-reactive layer
    inputs.levels_first = {{"mic", 0.9f}};
    EXPECT_FALSE(sound_use(inputs).moves_picture);
}

TEST(SourcesInUseInTheTick, HandedToTheRendererBeforeItDrawsAndTheFlagsFollow) {
    ClockRig rig;
    AnimationSignals signals;
    rig.shared.animation = &signals;
    rig.feed->use_inputs.always_in_use = {id(9)};
    rig.feed->use_inputs.main_recording = RunningRecording{{id(4)}, true};
    rig.feed->use_inputs.has_audio_sink = true;
    rig.feed->use_inputs.levels_first = {{"mic", 1.0f}};
    rig.feed->use_inputs.layers_hear_sound = [](const SoundLevels&) { return true; };
    rig.shared.vcam.strict()->on = true;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    ASSERT_EQ(rig.renderer->hand_overs.size(), 1u);
    const RendererHandOver& given = rig.renderer->hand_overs[0];
    EXPECT_EQ(given.sources.in_use, std::set<Uuid>{id(9)});
    EXPECT_EQ(given.sources.isolated_tracks, std::set<Uuid>{id(4)});
    EXPECT_FALSE(given.sources.isolated_mode_off);
    EXPECT_EQ(given.levels, (SoundLevels{{"mic", 1.0f}}));
    EXPECT_EQ(rig.feed->vcam_on_asked, std::vector<bool>{true});
    EXPECT_TRUE(signals.sound_moves_picture.load());
    // An isolated recording in play readies the program's sources on every tick.
    EXPECT_EQ(rig.renderer->prepared_after_draws.size(), 1u);

    rig.feed->use_inputs = {};
    rig.feed->snapshot.program_marker += 1;
    rig.clock.advance_ns(40'000'000);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(signals.sound_moves_picture.load());
    EXPECT_TRUE(rig.renderer->hand_overs.back().sources.in_use.empty()) << "replaced, not added";
}

// An automation's audio-level trigger is asked over the folded readings whether or not a layer
// hears sound, and the tick keeps its answer in the process's flag; without an audio sink
// nothing is asked and the flag falls.
TEST(SourcesInUseInTheTick, AnAudioLevelTriggersAnswerIsKeptInTheProcessFlag) {
    ClockRig rig;
    AnimationSignals signals;
    rig.shared.animation = &signals;
    std::vector<SoundLevels> asked;
    const auto listening = [&] {
        SourceUseInputs inputs;
        inputs.has_audio_sink = true;
        inputs.levels_first = {{"mic", -30.0f}};
        inputs.levels_second = {{"mic", -10.0f}};
        inputs.level_triggers_past = [&](const SoundLevels& levels) {
            asked.push_back(levels);
            return levels.at("mic") > -20.0f;
        };
        return inputs;
    };
    rig.feed->use_inputs = listening();
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    level_trigger_flag().store(false);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_TRUE(level_trigger_flag().load());
    EXPECT_EQ(asked, (std::vector<SoundLevels>{{{"mic", -10.0f}}}));
    EXPECT_FALSE(signals.sound_moves_picture.load()) << "no layer hears sound";
    EXPECT_TRUE(rig.renderer->hand_overs.back().levels.empty());

    rig.feed->use_inputs = listening();
    rig.feed->use_inputs.has_audio_sink = false;
    rig.feed->snapshot.program_marker += 1;
    rig.clock.advance_ns(40'000'000);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_FALSE(level_trigger_flag().load());
    EXPECT_EQ(asked.size(), 1u);
}

// NDI work whose extra sender shows a scene, or none once it stopped.
class ExtraSenderWork final : public output::NdiTickWork {
  public:
    bool tick(const output::NdiTickInputs&) override { return false; }
    std::vector<Uuid> live_sources(const std::shared_ptr<const void>&) override { return {id(7)}; }
    std::optional<Uuid> extra_scene(const std::shared_ptr<const void>&) override { return shown; }
    std::optional<Uuid> shown;
};

// The scene the extra NDI sender shows keeps the sources the model link finds in it in use, with
// those sent on their own, until the sender stops.
TEST(SourcesInUseInTheTick, TheExtraNdiSendersSceneIsInUseWhileItIsSent) {
    ClockRig rig;
    rig.feed->sources_of_scenes = {{id(20), {id(1), id(2)}}, {id(21), {id(3)}}};
    auto work = std::make_shared<ExtraSenderWork>();
    *rig.shared.ndi_work.strict() = work;
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    struct Step {
        const char* what;
        std::optional<Uuid> shown;
        std::set<Uuid> in_use;
    };
    const Step steps[] = {
        {"sent", id(20), {id(1), id(2), id(7)}},
        {"another scene sent", id(21), {id(3), id(7)}},
        {"stopped", std::nullopt, {id(7)}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        work->shown = step.shown;
        rig.feed->snapshot.program_marker += 1;
        rig.clock.advance_ns(40'000'000);
        run_clock_tick(rig.shared, pacing, rig.clock);
        ASSERT_FALSE(rig.renderer->hand_overs.empty());
        EXPECT_EQ(rig.renderer->hand_overs.back().sources.in_use, step.in_use);
    }
}

TEST(SourcesInUseInTheTick, WithoutARendererOnlyTheFlagIsSet) {
    ClockRig rig;
    AnimationSignals signals;
    rig.shared.animation = &signals;
    rig.renderer_slot_empty();
    rig.feed->use_inputs.has_audio_sink = true;
    rig.feed->use_inputs.levels_first = {{"mic", 1.0f}};
    rig.feed->use_inputs.layers_hear_sound = [](const SoundLevels&) { return true; };
    rig.link();
    ClockPacing pacing = fresh_pacing(rig.clock);
    run_clock_tick(rig.shared, pacing, rig.clock);
    EXPECT_TRUE(signals.sound_moves_picture.load());
}

}  // namespace
}  // namespace tandra::clock
