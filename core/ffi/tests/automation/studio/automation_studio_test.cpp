// The automation engine in the running studio, through the C interface: the renderer draws a
// looping clip on this machine's adapter and the core's audio engine mixes its sound. The clip's
// playback and its sound start their rules, a rule's step restarts it, the recording's start and
// stop start the recording rules (a rule's step stopping it through the studio's outputs), and a
// picture detector watching the clip sees the program clock's pictures of it: its rule runs and
// its fire is written to the fire log in the data folder. Still steps freeze the program into a
// layer, kept by the renderer or saved as a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ffi/tests/live/live_road.h"
#include "model/automation/detector.h"
#include "model/automation/rule.h"

namespace tandra::live_road {
namespace {

namespace fs = std::filesystem;

Uuid add_rule(ModelState& state, std::string name, Trigger trigger) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.enabled = true;
    rule.trigger = std::move(trigger);
    const Uuid id = rule.id;
    state.rules = std::move(state.rules).set(id, std::make_shared<const Rule>(std::move(rule)));
    return id;
}

Uuid media_source(const ModelState& state) {
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.media") {
            return id;
        }
    }
    return Uuid{};
}

// The because text of each rule's newest run in the run history, by rule id.
std::map<std::string, std::string> reasons(TandraCore* core) {
    std::map<std::string, std::string> by_rule;
    const json::Value runs = answer_of(core_automation_runs(core));
    for (const json::Value& run : *runs.if_array()) {
        by_rule[text_of(run, "rule")] = text_of(run, "because");
    }
    return by_rule;
}

// The outcome of each rule's newest run, by rule id.
std::map<std::string, std::string> outcomes(TandraCore* core) {
    std::map<std::string, std::string> by_rule;
    const json::Value runs = answer_of(core_automation_runs(core));
    for (const json::Value& run : *runs.if_array()) {
        by_rule[text_of(run, "rule")] = text_of(run, "outcome");
    }
    return by_rule;
}

// Waits until the rule's newest run was started for that reason.
bool ran_because(TandraCore* core, const Uuid& rule, const std::string& because) {
    return wait_for([&] { return reasons(core)[uuid_text(rule)] == because; });
}

void ffmpeg(const std::string& arguments) {
    ffprobe::run_command("/usr/bin/ffmpeg -hide_banner -loglevel error -y " + arguments + " 2>&1");
}

std::string file_text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recording's rule turns the recording off again through the studio's outputs: its stop
// starts the other rule.
TEST(AutomationStudio, TheClipsPlaybackItsSoundAndTheRecordingStartTheirRules) {
    Uuid played;
    Uuid restart;
    Uuid loud;
    Uuid started;
    Uuid stopped;
    OnAir air({}, 30, [&](ModelState& state, const fs::path&) {
        const Uuid clip = media_source(state);
        // The clip plays for 10 s, its left channel steady at -12 dB.
        played = add_rule(state, "Clip under way", TriggerMediaReached{clip, MediaPercent{10}});
        restart = add_rule(state, "Clip again", TriggerManual{});
        Rule again = **state.rules.find(restart);
        again.steps = {Step(StepRestartMedia{clip})};
        state.rules = std::move(state.rules).set(restart, std::make_shared<const Rule>(again));
        loud = add_rule(state, "Loud clip",
                        TriggerAudioLevel{clip, LevelDirection::above, -30.0f, 300, 3.0f, false});
        started = add_rule(state, "Recording on", TriggerRecording{true});
        Rule stop_it = **state.rules.find(started);
        stop_it.steps = {Step(StepOutput{OutputKind::record, Switch::off})};
        state.rules = std::move(state.rules).set(started, std::make_shared<const Rule>(stop_it));
        stopped = add_rule(state, "Recording off", TriggerRecording{false});
    });
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    EXPECT_EQ(core_automation_start(air.core.get()), 1) << "it runs since the core opened";

    EXPECT_TRUE(ran_because(air.core.get(), played, "Clip played 10%"))
        << ffi_testing::take(core_automation_runs(air.core.get()));
    EXPECT_TRUE(ran_because(air.core.get(), loud, "Audio level crossed"))
        << ffi_testing::take(core_automation_runs(air.core.get()));
    // A step restarts the clip through the renderer's media players.
    EXPECT_EQ(
        ffi_testing::take(core_automation_run_rule(air.core.get(), uuid_text(restart).c_str())),
        R"({"ok":true})");
    EXPECT_TRUE(wait_for([&] { return outcomes(air.core.get())[uuid_text(restart)] == "done"; }))
        << ffi_testing::take(core_automation_runs(air.core.get()));

    const fs::path file = air.folder.path() / "take.mp4";
    const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
    const json::Value recording =
        answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_NE(recording.find("ok"), nullptr) << json::to_compact_text(recording);
    EXPECT_TRUE(ran_because(air.core.get(), started, "Recording started"))
        << ffi_testing::take(core_automation_runs(air.core.get()));
    EXPECT_TRUE(ran_because(air.core.get(), stopped, "Recording stopped"))
        << ffi_testing::take(core_automation_runs(air.core.get()));
    EXPECT_TRUE(wait_for([&] { return outcomes(air.core.get())[uuid_text(started)] == "done"; }))
        << ffi_testing::take(core_automation_runs(air.core.get()));
    EXPECT_EQ(ffi_testing::take(core_record_status(air.core.get())), "null");
}

// The program frozen three times: kept among the renderer's stills (with no folder, and with a
// folder of only spaces), and saved into a folder as "Still" with the date and time; each still
// is shown by a new picture source in a new layer.
TEST(AutomationStudio, StillStepsFreezeTheProgramIntoLayers) {
    ffi_testing::ScratchFolder stills;
    const fs::path folder = stills.path() / "stills";
    Uuid kept;
    Uuid blank;
    Uuid saved;
    OnAir air({}, 30, [&](ModelState& state, const fs::path&) {
        kept = add_rule(state, "Freeze", TriggerManual{});
        blank = add_rule(state, "Freeze, no folder", TriggerManual{});
        saved = add_rule(state, "Freeze and save", TriggerManual{});
        for (const auto& [id, save_to] :
             {std::pair{kept, std::optional<std::string>()},
              std::pair{blank, std::optional<std::string>("   ")},
              std::pair{saved, std::optional<std::string>(folder.string())}}) {
            Rule rule = **state.rules.find(id);
            rule.steps = {Step(StepFreezeStill{ShotProgram{}, StillIntoNewLayer{}, save_to})};
            state.rules = std::move(state.rules).set(id, std::make_shared<const Rule>(rule));
        }
    });
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    for (const Uuid& rule : {kept, blank, saved}) {
        // The renderer may still be starting its GPU: the rule is run again until it can take it.
        EXPECT_TRUE(wait_for([&] {
            const std::string outcome = outcomes(air.core.get())[uuid_text(rule)];
            if (outcome.empty() || outcome == "failed") {
                ffi_testing::take(core_automation_run_rule(air.core.get(), uuid_text(rule).c_str()));
                std::this_thread::sleep_for(200ms);
            }
            return outcomes(air.core.get())[uuid_text(rule)] == "done";
        })) << ffi_testing::take(core_automation_runs(air.core.get()));
    }

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_TRUE(files[0].filename().string().starts_with("Still ")) << files[0];
    EXPECT_EQ(file_text(files[0]).substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::string state = ffi_testing::take(core_state(air.core.get()));
    // Each reference is "tandra-still:" and a UUID: the still with a blank folder is one of them.
    std::set<std::string> references;
    for (size_t at = state.find("\"tandra-still:"); at != std::string::npos;
         at = state.find("\"tandra-still:", at + 1)) {
        references.insert(state.substr(at, 50));
    }
    EXPECT_EQ(references.size(), 2u) << state;
    EXPECT_NE(state.find("\"" + files[0].string() + "\""), std::string::npos) << state;
}

TEST(AutomationStudio, ADetectorSeesTheClipOnAirAndItsFireIsLogged) {
    // The data folder, where the fire log is kept, is the test's own.
    ffi_testing::ScratchFolder data;
    ffi_testing::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    ffi_testing::ScopedEnv appdata("APPDATA", nullptr);
    // A still test picture played as a clip, and a part of it as the detector's reference.
    ffi_testing::ScratchFolder media;
    const fs::path still = media.path() / "still.png";
    const fs::path clip = media.path() / "still.mkv";
    const fs::path part = media.path() / "part.png";
    ffmpeg("-f lavfi -i testsrc=size=320x180:rate=1 -frames:v 1 '" + still.string() + "'");
    ffmpeg("-loop 1 -framerate 25 -i '" + still.string() +
           "' -t 20 -pix_fmt yuv420p -c:v mpeg4 -q:v 1 '" + clip.string() + "'");
    ffmpeg("-i '" + still.string() + "' -vf crop=96:72:112:54 '" + part.string() + "'");
    ASSERT_TRUE(fs::exists(clip) && fs::exists(part)) << "FFmpeg made no test pictures";

    Detector detector;
    detector.id = new_id();
    detector.name = "Test picture";
    detector.enabled = true;
    detector.reference = ReferenceImage{part.string(), 180, std::nullopt};
    detector.region = {112.0 / 320, 54.0 / 180, 96.0 / 320, 72.0 / 180};
    detector.steadiness = "snappy";
    Uuid rule;
    OnAir air(
        [&](Source& s) {
            s.props.values.insert_or_assign("file", Value(PropertyPath{clip.string()}));
        },
        30,
        [&](ModelState& state, const fs::path&) {
            detector.watch = {Watch{media_source(state), std::nullopt}};
            state.detectors = std::move(state.detectors)
                                  .set(detector.id, std::make_shared<const Detector>(detector));
            rule = add_rule(state, "Picture seen",
                            TriggerDetect{detector.id, DetectStart::any, DetectStop::none});
        });
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    std::string runs;
    EXPECT_TRUE(wait_for([&] {
        runs = ffi_testing::take(core_automation_runs(air.core.get()));
        return runs.find(uuid_text(rule)) != std::string::npos;
    })) << runs;
    const fs::path log =
        data.path() / "Dunmere" / "Tandra Studio" / "automation-log" / "events.jsonl";
    EXPECT_TRUE(wait_for([&] {
        return file_text(log).find(uuid_text(detector.id)) != std::string::npos;
    })) << file_text(log);
}

}  // namespace
}  // namespace tandra::live_road
