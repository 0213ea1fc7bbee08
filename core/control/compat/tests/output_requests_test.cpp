// The output requests over the studio host's outputs report: each output judged running, the
// status answers with their timecodes, the refusals that come before any action, and the native
// action each start, stop, toggle, pause and save runs.

#include "control/compat/output_requests.h"

#include <gtest/gtest.h>

#include "control/compat/mapping.h"
#include "control/compat/tests/messages.h"
#include "control/compat/tests/stand_in_actions.h"
#include "control/testing/fake_host.h"

namespace tandra::control::compat {
namespace {

struct Outputs {
    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::shared_ptr<StandInActions> actions = std::make_shared<StandInActions>();
    Session session;
    std::vector<std::string> lines;

    Outputs(const char* report, const char* destinations = "[]", const char* replay = "null") {
        host->answer("outputs_status", parsed(report));
        host->answer("list_destinations", parsed(destinations));
        host->answer("replay_status", parsed(replay));
        auto studio = std::make_shared<Studio>();
        studio->host = host;
        studio->actions = actions;
        session = new_session(studio, "", "");
        session.record->label = "Deck";
        session.record->log = [this](std::string_view line) { lines.emplace_back(line); };
    }
    std::string ask(std::string_view type, const char* data = nullptr) {
        const Outcome outcome = dispatch_request(session, type, data ? parsed(data) : json::Value());
        return outcome ? json::to_compact_text(*outcome)
                       : std::to_string(outcome.error().code) + " " + outcome.error().comment;
    }
};

TEST(CompatOutputs, StatusAnswersReadTheReportAndWriteTheTimecode) {
    Outputs outputs(R"({"recording":{"seconds":3725.5,"bytes":900,"paused":true},
                        "live":{"seconds":0.25,"state":"Reconnecting","loss":1.7,"dropped":3,"frames":12.0}})");
    EXPECT_EQ(outputs.ask("GetRecordStatus"),
              R"({"outputActive":true,"outputBytes":900,"outputDuration":3725500,"outputPaused":true,"outputTimecode":"01:02:05.500"})");
    EXPECT_EQ(outputs.ask("GetStreamStatus"),
              R"({"outputActive":true,"outputBytes":0,"outputCongestion":1.0,"outputDuration":250,"outputReconnecting":false,"outputSkippedFrames":3,"outputTimecode":"00:00:00.250","outputTotalFrames":0})");
    EXPECT_EQ(outputs.ask("GetVirtualCamStatus"), R"({"outputActive":false})");
    EXPECT_EQ(output_timecode(360000000 + 61001), "100:01:01.001");

    // A live destination is a running stream even when the report shows none.
    Outputs destination(R"({})", R"([{"id":"a","live":false},{"id":"b","live":true}])");
    EXPECT_EQ(destination.ask("GetStreamStatus"),
              R"({"outputActive":true,"outputBytes":0,"outputCongestion":0.0,"outputDuration":0,"outputReconnecting":false,"outputSkippedFrames":0,"outputTimecode":"00:00:00.000","outputTotalFrames":0})");
    EXPECT_EQ(destination.ask("StartStream"), "500 Output is running");
    EXPECT_EQ(destination.ask("ToggleStream"), R"({"outputActive":false})");
    EXPECT_EQ(destination.actions->runs, std::vector<std::string>{R"(Deck stream.stop {"confirm":true})"});
}

TEST(CompatOutputs, ControlRequestsRefuseWhatTheStateForbidsAndRunOneAction) {
    const struct {
        const char* report;
        const char* type;
        std::string answer;
        std::string run;
    } cases[] = {
        {"{}", "ToggleRecordPause", "501 Recording is not running", ""},
        {"{}", "StopRecord", "501 Output is not running", ""},
        {"{}", "StartRecord", "{}", R"(Deck record.start {})"},
        {"{}", "ToggleVirtualCam", R"({"outputActive":true})", R"(Deck vcam.start {})"},
        {R"({"recording":{"paused":false}})", "ResumeRecord", "503 Recording is not paused", ""},
        {R"({"recording":{"paused":true}})", "PauseRecord", "502 Recording is paused", ""},
        {R"({"recording":{"paused":true}})", "ToggleRecordPause", "{}", R"(Deck record.pause {"mode":"toggle"})"},
        {R"({"recording":{}})", "PauseRecord", "{}", R"(Deck record.pause {"mode":"on"})"},
        {R"({"recording":{}})", "StartRecord", "500 Output is running", ""},
        {R"({"recording":{}})", "StopRecord", R"({"outputPath":""})", R"(Deck record.stop {})"},
        {R"({"virtual_camera":{}})", "StopVirtualCam", "{}", R"(Deck vcam.stop {})"},
    };
    for (const auto& one : cases) {
        Outputs outputs(one.report);
        EXPECT_EQ(outputs.ask(one.type), one.answer) << one.type << " " << one.report;
        EXPECT_EQ(outputs.actions->runs,
                  one.run.empty() ? std::vector<std::string>{} : std::vector<std::string>{one.run})
            << one.type << " " << one.report;
    }
}

TEST(CompatOutputs, AReplayBufferTheCollectionDoesNotAllowIsNotAvailable) {
    Outputs off("{}");
    for (const char* type : {"GetReplayBufferStatus", "StopReplayBuffer", "StartReplayBuffer",
                             "SaveReplayBuffer", "GetLastReplayBufferReplay"}) {
        EXPECT_EQ(off.ask(type), "604 Replay buffer is not available.") << type;
    }
    EXPECT_EQ(off.lines, std::vector<std::string>{
                             "remote control: \"Deck\" asked to start the replay buffer; refused "
                             "because it's turned off in Settings \u25b8 Replay buffer\n"});
    EXPECT_TRUE(off.actions->runs.empty());

    Outputs running("{}", "[]", R"({"last_saved":"/videos/replay.mkv"})");
    EXPECT_EQ(running.ask("GetReplayBufferStatus"), R"({"outputActive":true})");
    EXPECT_EQ(running.ask("GetLastReplayBufferReplay"), R"({"savedReplayPath":"/videos/replay.mkv"})");
    EXPECT_EQ(running.ask("SaveReplayBuffer"), "{}");
    EXPECT_EQ(running.ask("StartReplayBuffer"), "500 Output is running");
    EXPECT_EQ(running.actions->runs, std::vector<std::string>{"Deck replay.save {}"});
}

TEST(CompatOutputs, ACaptionNeedsSomethingLiveOrRecording) {
    Outputs idle("{}");
    EXPECT_EQ(idle.ask("SendStreamCaption", R"({"captionText":5})"), "401 captionText must be a string");
    EXPECT_EQ(idle.ask("SendStreamCaption", R"({"captionText":"hi"})"), "501 Output is not running");
    EXPECT_EQ(idle.lines, std::vector<std::string>{
                              "remote control: \"Deck\" sent a caption while nothing is live or "
                              "recording; dropped\n"});
    Outputs recording(R"({"recording":{}})");
    EXPECT_EQ(recording.ask("SendStreamCaption", R"({"captionText":""})"), "{}");
    EXPECT_EQ(recording.actions->runs, std::vector<std::string>{R"(Deck captions.send {"text":""})"});
}

TEST(CompatCollections, CollectionsAreListedByNameAndSwitchedByTheirFolder) {
    Outputs empty("{}");
    empty.host->answer("list_collections", parsed("[]"));
    EXPECT_EQ(empty.ask("GetSceneCollectionList"), "703 Scene collections are unavailable");
    EXPECT_EQ(empty.ask("SetCurrentSceneCollection", R"({"sceneCollectionName":"Show"})"),
              "600 No scene collection was found by that name");

    Outputs outputs("{}");
    outputs.host->answer("list_collections", parsed(R"([{"key":"default","name":"Default collection","open":false},
                                                        {"key":"show-2","name":"Show","open":true}])"));
    EXPECT_EQ(outputs.ask("GetSceneCollectionList"),
              R"({"currentSceneCollectionName":"Show","sceneCollections":["Default collection","Show"]})");
    EXPECT_EQ(outputs.ask("SetCurrentSceneCollection", R"({"sceneCollectionName":"show"})"),
              "600 No scene collection was found by that name");
    EXPECT_EQ(outputs.ask("SetCurrentSceneCollection", R"({"sceneCollectionName":"Show"})"), "{}");
    EXPECT_TRUE(outputs.actions->runs.empty()) << "the open collection is not switched to again";
    EXPECT_EQ(outputs.ask("SetCurrentSceneCollection", R"({"sceneCollectionName":"Default collection"})"),
              "600 no action \"collection.switch\"");
    EXPECT_EQ(outputs.actions->runs,
              std::vector<std::string>{R"(Deck collection.switch {"collection":"default"})"});
}

}  // namespace
}  // namespace tandra::control::compat
