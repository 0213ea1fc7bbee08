// The events a compatibility client hears: what each change between two model snapshots gives,
// in order and with its intent, and what the output topics' updates and the named events give.

#include "control/compat/events.h"

#include <gtest/gtest.h>

#include "base/uuid.h"
#include "control/compat/tests/messages.h"

namespace tandra::control::compat {
namespace {

// "One" on air holding a colour layer over the whole canvas, "Two" beside it; a microphone with
// a gain filter; the fade of 300 ms.
ModelState base() {
    ModelState state;
    Canvas canvas;
    canvas.id = id_of(0xc1);
    canvas.name = parse_name("Main").value();
    canvas.role = canvas_roles::Main{};
    state.canvases = state.canvases.set(canvas.id, share(canvas));
    Source color;
    color.id = id_of(0x21);
    color.name = parse_name("Wash").value();
    color.type_id = "tandra.color";
    Source mic;
    mic.id = id_of(0x22);
    mic.name = parse_name("Mic").value();
    mic.type_id = "tandra.audio_input";
    mic.audio = AudioSettings{};
    mic.audio->gain_db = 0.0f;
    Filter gain;
    gain.id = id_of(0x31);
    gain.name = "Boost";
    gain.type_id = "tandra.filter.gain";
    mic.filters = {gain};
    for (const Source& one : {color, mic}) {
        state.sources = state.sources.set(one.id, share(one));
    }
    for (const auto& [n, name] : {std::pair<uint8_t, const char*>{0x11, "One"}, {0x12, "Two"}}) {
        Scene scene;
        scene.id = id_of(n);
        scene.name = parse_name(name).value();
        if (n == 0x11) {
            SceneLayout layout;
            layout.canvas = canvas.id;
            Item item;
            item.id = id_of(0x41);
            item.scene_item_id = 7;
            item.content = item_contents::Source{color.id};
            item.placement = FullCanvas{};
            layout.items = {item};
            scene.layouts.insert_or_assign(canvas.id, layout);
        }
        state.scenes = state.scenes.set(scene.id, share(scene));
        state.scene_order = state.scene_order.push_back(scene.id);
    }
    state.program = state.program.set(canvas.id, id_of(0x11));
    state.transition.kind = transition_kinds::Fade{};
    state.transition.duration_ms = 300;
    return state;
}

// Each event as "Type intent data".
std::vector<std::string> texts(const std::vector<json::Value>& events) {
    std::vector<std::string> out;
    for (const json::Value& event : events) {
        const json::Value& d = *event.find("d");
        out.push_back(*d.find("eventType")->if_string() + " " +
                      json::to_compact_text(*d.find("eventIntent")) + " " +
                      json::to_compact_text(*d.find("eventData")));
    }
    return out;
}

std::vector<std::string> changes(const ModelState& before, const ModelState& after) {
    return texts(model_events(std::make_shared<const ModelState>(before),
                              std::make_shared<const ModelState>(after)));
}

template <typename Change>
ModelState changed(Change change) {
    ModelState state = base();
    change(state);
    return state;
}

TEST(CompatEvents, AFirstSightAndAVanishedCollectionTellTheSceneList) {
    const auto state = std::make_shared<const ModelState>(base());
    const std::string scenes = R"([{"sceneIndex":0,"sceneName":"One","sceneUuid":")" + uuid(0x11) +
                               R"("},{"sceneIndex":1,"sceneName":"Two","sceneUuid":")" + uuid(0x12) + R"("}])";
    EXPECT_EQ(texts(model_events(nullptr, state)),
              (std::vector<std::string>{
                  "SceneListChanged 4 {\"scenes\":" + scenes + "}",
                  R"(CurrentProgramSceneChanged 4 {"sceneName":"One","sceneUuid":")" + uuid(0x11) + "\"}"}));
    EXPECT_EQ(texts(model_events(state, nullptr)),
              std::vector<std::string>{R"(SceneListChanged 4 {"scenes":[]})"});
    EXPECT_TRUE(model_events(nullptr, nullptr).empty());
    EXPECT_TRUE(model_events(state, state).empty());
}

TEST(CompatEvents, EachChangeBetweenTwoSnapshotsGivesItsEventsInOrder) {
    const ModelState before = base();
    const std::string one = uuid(0x11), two = uuid(0x12), mic = uuid(0x22);
    const struct {
        const char* what;
        ModelState after;
        std::vector<std::string> events;
    } cases[] = {
        {"program", changed([](ModelState& s) { s.program = s.program.set(id_of(0xc1), id_of(0x12)); }),
         {R"(CurrentProgramSceneChanged 4 {"sceneName":"Two","sceneUuid":")" + two + "\"}"}},
        {"studio mode", changed([](ModelState& s) { s.preview = id_of(0x12); }),
         {R"(CurrentPreviewSceneChanged 4 {"sceneName":"Two","sceneUuid":")" + two + "\"}",
          R"(StudioModeStateChanged 1024 {"studioModeEnabled":true})"}},
        {"rename", changed([](ModelState& s) {
             Scene scene = *s.scenes.find(id_of(0x12))->get();
             scene.name = parse_name("Later").value();
             s.scenes = s.scenes.set(scene.id, share(scene));
         }),
         {R"(SceneListChanged 4 {"scenes":[{"sceneIndex":0,"sceneName":"One","sceneUuid":")" + one +
              R"("},{"sceneIndex":1,"sceneName":"Later","sceneUuid":")" + two + R"("}]})",
          R"(SceneNameChanged 4 {"oldSceneName":"Two","sceneName":"Later","sceneUuid":")" + two + "\"}"}},
        {"transition", changed([](ModelState& s) {
             s.transition.kind = transition_kinds::Cut{};
             s.transition.duration_ms = 0;
         }),
         {R"(CurrentSceneTransitionChanged 16 {"transitionName":"Cut","transitionUuid":"d9a52782-d2f2-4d7b-6fe3-516ef3b9a798"})",
          R"(CurrentSceneTransitionDurationChanged 16 {"transitionDuration":0})"}},
        {"transition length", changed([](ModelState& s) { s.transition.duration_ms = 500; }),
         {R"(CurrentSceneTransitionDurationChanged 16 {"transitionDuration":500})"}},
        {"layer", changed([](ModelState& s) {
             Scene scene = *s.scenes.find(id_of(0x11))->get();
             Item& item = scene.layouts.begin()->second.items[0];
             item.visible = false;
             Transform moved;
             moved.pos = {0.5, 0};
             item.placement = Free{moved};
             s.scenes = s.scenes.set(scene.id, share(scene));
         }),
         {R"(SceneItemEnableStateChanged 128 {"sceneItemEnabled":false,"sceneItemId":7,"sceneName":"One","sceneUuid":")" + one + "\"}",
          R"(SceneItemTransformChanged 524288 {"sceneItemId":7,"sceneItemTransform":{"alignment":5,"boundsAlignment":5,"boundsHeight":0.0,"boundsType":"OBS_BOUNDS_NONE","boundsWidth":0.0,"cropBottom":0,"cropLeft":0,"cropRight":0,"cropToBounds":false,"cropTop":0,"height":1080.0,"positionX":540.0,"positionY":0.0,"rotation":0.0,"scaleX":1.0,"scaleY":1.0,"sourceHeight":1080.0,"sourceWidth":1920.0,"width":1920.0},"sceneName":"One","sceneUuid":")" + one + "\"}"}},
        {"sound", changed([](ModelState& s) {
             Source source = *s.sources.find(id_of(0x22))->get();
             source.name = parse_name("Voice").value();
             source.audio->muted = true;
             source.audio->gain_db = std::nullopt;
             source.filters[0].enabled = false;
             s.sources = s.sources.set(source.id, share(source));
         }),
         {R"(InputNameChanged 8 {"inputName":"Voice","inputUuid":")" + mic + R"(","oldInputName":"Mic"})",
          R"(InputMuteStateChanged 8 {"inputMuted":true,"inputName":"Voice","inputUuid":")" + mic + "\"}",
          R"(InputVolumeChanged 8 {"inputName":"Voice","inputUuid":")" + mic + R"(","inputVolumeDb":-100.0,"inputVolumeMul":0.0})",
          R"(SourceFilterEnableStateChanged 32 {"filterEnabled":false,"filterName":"Boost","sourceName":"Voice","sourceUuid":")" + mic + "\"}"}},
        {"nothing an event tells", changed([](ModelState& s) {
             Scene scene = *s.scenes.find(id_of(0x11))->get();
             scene.layouts.begin()->second.items[0].locked = true;
             s.scenes = s.scenes.set(scene.id, share(scene));
         }),
         {}},
    };
    for (const auto& one_case : cases) {
        EXPECT_EQ(changes(before, one_case.after), one_case.events) << one_case.what;
    }
}

TEST(CompatEvents, OutputTopicsTellStartsStopsPausesAndSavedReplays) {
    OutputStates states{{"record", json::Value()}, {"replay", json::Value()}};
    const struct {
        const char* topic;
        const char* state;
        std::vector<std::string> events;
    } steps[] = {
        {"stream", R"({"live":true})", {}},  // not followed from the start: only remembered
        {"stream", R"({"live":false})", {R"(StreamStateChanged 64 {"outputActive":false,"outputState":"OBS_WEBSOCKET_OUTPUT_STOPPED"})"}},
        {"record", R"({"recording":true,"paused":false})",
         {R"(RecordStateChanged 64 {"outputActive":true,"outputPath":null,"outputState":"OBS_WEBSOCKET_OUTPUT_STARTED"})"}},
        {"record", R"({"recording":true,"paused":true})",
         {R"(RecordStateChanged 64 {"outputActive":true,"outputPath":null,"outputState":"OBS_WEBSOCKET_OUTPUT_PAUSED"})"}},
        {"record", R"({"recording":true})",
         {R"(RecordStateChanged 64 {"outputActive":true,"outputPath":null,"outputState":"OBS_WEBSOCKET_OUTPUT_RESUMED"})"}},
        {"record", R"({"recording":true})", {}},
        {"replay", R"({"active":true,"last_saved_at_ms":5,"last_saved":"/v/a.mkv"})",
         {R"(ReplayBufferStateChanged 64 {"outputActive":true,"outputState":"OBS_WEBSOCKET_OUTPUT_STARTED"})",
          R"(ReplayBufferSaved 64 {"savedReplayPath":"/v/a.mkv"})"}},
        {"replay", R"({"active":true,"last_saved_at_ms":5,"last_saved":"/v/b.mkv"})", {}},
        {"scenes", R"({"live":true})", {}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(texts(server_events(states, TopicState{step.topic, parsed(step.state)})), step.events)
            << step.topic << " " << step.state;
    }
    EXPECT_EQ(texts(server_events(states, ControllerEvent{"obs", "obs.custom_event", "obs.custom_event",
                                                          parsed(R"({"x":[1]})")})),
              std::vector<std::string>{R"(CustomEvent 1 {"x":[1]})"});
    EXPECT_TRUE(server_events(states, ControllerEvent{"scenes", "scene.changed", "scene.changed", parsed("{}")}).empty());
}

}  // namespace
}  // namespace tandra::control::compat
