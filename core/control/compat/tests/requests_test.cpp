// The scene, studio-mode and input requests over one collection: what each reads from the model,
// which native action each write runs with which parameters, and every refusal before a write.

#include <gtest/gtest.h>

#include "base/uuid.h"
#include "control/compat/effect_requests.h"
#include "control/compat/input_requests.h"
#include "control/compat/item_requests.h"
#include "control/compat/scene_requests.h"
#include "control/compat/tests/messages.h"
#include "json/record_io.h"
#include "model/commands/command.h"

namespace tandra::control::compat {
namespace {

Source source(uint8_t n, const char* name, const char* type, std::optional<AudioSettings> audio) {
    Source out;
    out.id = id_of(n);
    out.name = parse_name(name).value();
    out.type_id = type;
    out.audio = audio;
    return out;
}

// "One" on air, "Two" beside it, "Group" an imported group; four inputs: a muted microphone at
// -6 dB, a silent text, an image without sound and an aurora of the studio's own.
ModelState collection() {
    ModelState state;
    Canvas canvas;
    canvas.id = id_of(0xc1);
    canvas.name = parse_name("Main").value();
    canvas.role = canvas_roles::Main{};
    state.canvases = state.canvases.set(canvas.id, share(canvas));
    for (const auto& [n, name] : {std::pair<uint8_t, const char*>{0x11, "One"}, {0x12, "Two"}, {0x13, "Group"}}) {
        Scene scene;
        scene.id = id_of(n);
        scene.name = parse_name(name).value();
        state.scenes = state.scenes.set(scene.id, share(scene));
        state.scene_order = state.scene_order.push_back(scene.id);
    }
    state.obs_groups = state.obs_groups.set(id_of(0x13), std::monostate{});
    state.program = state.program.set(id_of(0xc1), id_of(0x11));
    AudioSettings mic;
    mic.gain_db = -6.0f;
    mic.muted = true;
    AudioSettings silent;
    silent.gain_db = std::nullopt;
    Source text = source(0x22, "Title", "tandra.text", silent);
    text.props.values.emplace("obs_id", PropertyText{"text_gdiplus_v2"});
    // A part of another node is no input of its own.
    Source part = source(0x25, "Slide 1", "tandra.image", std::nullopt);
    part.owner = id_of(0x24);
    part.props.values.emplace("obs_id", PropertyText{"slide_v3_v2_v3"});
    for (const Source& one : {source(0x21, "Mic", "tandra.audio_input", mic), text,
                              source(0x23, "Logo", "tandra.image", std::nullopt),
                              source(0x24, "Sky", "tandra.aurora", AudioSettings{}), part}) {
        state.sources = state.sources.set(one.id, share(one));
    }
    return state;
}

// The native actions a request ran and the edits it made, in order, each answered `answer`.
struct Runs {
    std::vector<std::string> calls;
    Outcome answer = json::Value(json::Object{});
    RunNative runner() {
        return [this](std::string_view method, const json::Value& params) {
            calls.push_back(std::string(method) + " " + json::to_compact_text(params));
            return answer;
        };
    }
    ApplyEdit editor() {
        return [this](std::vector<Command> commands) {
            std::string text = "edit";
            for (const Command& command : commands) {
                text += " " + json::to_compact(command).value();
            }
            calls.push_back(text);
            return answer;
        };
    }
};

std::string outcome_text(const std::optional<Outcome>& outcome) {
    if (!outcome) {
        return "not mine";
    }
    if (!*outcome) {
        return std::to_string(outcome->error().code) + " " + outcome->error().comment;
    }
    return json::to_compact_text(**outcome);
}

struct Case {
    const char* type;
    const char* data;
    std::string answer;
    std::string call;  // the native action run; empty: none
};

void check(const ModelState& state, const std::vector<Case>& cases, bool inputs) {
    for (const Case& one : cases) {
        Runs runs;
        const json::Value data = one.data != nullptr ? parsed(one.data) : json::Value();
        auto outcome = inputs ? input_request(state, one.type, data, runs.runner(), runs.editor())
                              : scene_request(state, one.type, data, runs.runner());
        if (!outcome) {
            outcome = effect_request(state, one.type, data, runs.runner());
        }
        EXPECT_EQ(outcome_text(outcome), one.answer) << one.type << " " << (one.data ? one.data : "");
        EXPECT_EQ(runs.calls, one.call.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{one.call})
            << one.type << " " << (one.data ? one.data : "");
    }
}

TEST(CompatRequests, ScenesAndStudioModeReadTheMainCanvasAndSwitchThroughNativeActions) {
    const ModelState state = collection();
    const std::string one = uuid(0x11), two = uuid(0x12), canvas = uuid(0xc1);
    check(state, {
        {"GetSceneList", nullptr,
         R"({"currentPreviewSceneName":null,"currentPreviewSceneUuid":null,"currentProgramSceneName":"One","currentProgramSceneUuid":")" + one +
             R"(","scenes":[{"sceneIndex":0,"sceneName":"One","sceneUuid":")" + one +
             R"("},{"sceneIndex":1,"sceneName":"Two","sceneUuid":")" + two + R"("}]})", ""},
        {"GetGroupList", nullptr, R"({"groups":["Group"]})", ""},
        {"GetGroupList", R"({"canvasUuid":5})", "600 Only the main canvas is exposed", ""},
        {"GetCurrentProgramScene", nullptr,
         R"({"currentProgramSceneName":"One","currentProgramSceneUuid":")" + one + R"("})", ""},
        {"GetCurrentPreviewScene", nullptr, "506 Studio mode is not active", ""},
        {"GetStudioModeEnabled", nullptr, R"({"studioModeEnabled":false})", ""},
        {"SetCurrentProgramScene", R"({"sceneName":"Two"})", "{}", R"(scene.switch {"scene":")" + two + R"("})"},
        // The id member wins, whatever it holds, and may be any spelling of an id.
        {"SetCurrentProgramScene", (R"({"sceneUuid":"One","sceneName":"Two"})"), "{}",
         R"(scene.switch {"scene":")" + one + R"("})"},
        {"SetCurrentProgramScene", nullptr, "301 requestData must be an object for this request", ""},
        {"SetCurrentProgramScene", R"({"sceneUuid":"","sceneName":"Two"})", "403 sceneUuid must not be empty", ""},
        {"SetCurrentProgramScene", R"({"sceneName":3})", "401 sceneName must be a string", ""},
        {"SetCurrentProgramScene", R"({"scene":"Two"})", "300 Missing field: sceneName", ""},
        {"SetCurrentProgramScene", R"({"sceneName":"Nowhere"})", "600 no scene \"Nowhere\"", ""},
        {"SetCurrentProgramScene", R"({"sceneName":"Mic"})", "600 \"Mic\" is a source, not a scene", ""},
        {"SetCurrentProgramScene", (R"({"sceneName":"Two","canvasUuid":")" + canvas + R"("})").c_str(), "{}",
         R"(scene.switch {"scene":")" + two + R"("})"},
        {"SetCurrentPreviewScene", R"({"sceneName":"Nowhere"})", "506 Studio mode is not active", ""},
        {"SetStudioModeEnabled", R"({"studioModeEnabled":"true"})", "401 studioModeEnabled must be a boolean", ""},
        {"SetStudioModeEnabled", R"({"studioModeEnabled":false})", "{}", R"(studio.mode {"mode":"off"})"},
        {"TriggerStudioModeTransition", nullptr, "506 Studio mode is not active", ""},
        {"GetInputList", nullptr, "not mine", ""},
    }, false);

    ModelState studio_mode = state;
    studio_mode.preview = id_of(0x12);
    check(studio_mode, {
        {"GetCurrentPreviewScene", nullptr,
         R"({"currentPreviewSceneName":"Two","currentPreviewSceneUuid":")" + two + R"("})", ""},
        {"GetStudioModeEnabled", nullptr, R"({"studioModeEnabled":true})", ""},
        {"SetCurrentPreviewScene", R"({"sceneName":"One"})", "{}", R"(scene.preview {"scene":")" + one + R"("})"},
        {"TriggerStudioModeTransition", nullptr, "{}", "studio.take {}"},
    }, false);

    ModelState no_program = state;
    no_program.program = {};
    check(no_program, {{"GetCurrentProgramScene", nullptr, "600 No current scene", ""}}, false);
}

TEST(CompatRequests, ANativeFailureIsTheAnswerOfAWrite) {
    Runs runs;
    runs.answer = std::unexpected(Failure{400, "the scene is locked"});
    const auto outcome = scene_request(collection(), "SetCurrentProgramScene", parsed(R"({"sceneName":"Two"})"),
                                       runs.runner());
    EXPECT_EQ(outcome_text(outcome), "400 the scene is locked");
}

TEST(CompatRequests, InputsAreTheSourcesWithTheirKindsAndSoundIsReadAndMutedWithoutASilentLoss) {
    const ModelState state = collection();
    const std::string mic = uuid(0x21);
    check(state, {
        {"GetInputKindList", nullptr,
         R"({"inputKinds":["image_source","tandra.aurora","text_gdiplus_v2","wasapi_input_capture"]})", ""},
        {"GetInputKindList", R"({"unversioned":true})",
         R"({"inputKinds":["image_source","tandra.aurora","text_gdiplus","wasapi_input_capture"]})", ""},
        {"GetInputKindList", R"({"unversioned":1})", "401 unversioned must be a boolean", ""},
        {"GetInputList", R"({"inputKind":"wasapi_input_capture"})",
         R"({"inputs":[{"inputKind":"wasapi_input_capture","inputName":"Mic","inputUuid":")" + mic +
             R"(","unversionedInputKind":"wasapi_input_capture"}]})", ""},
        {"GetInputList", R"({"inputKind":""})", "403 inputKind must not be empty", ""},
        {"GetInputList", R"({"inputKind":"nothing"})", R"({"inputs":[]})", ""},
        {"GetInputMute", R"({"inputName":"Mic"})", R"({"inputMuted":true})", ""},
        {"GetInputMute", R"({"inputName":"One"})", "600 \"One\" is a scene, not a source", ""},
        {"GetInputVolume", R"({"inputName":"Mic"})", R"({"inputVolumeDb":-6.0,"inputVolumeMul":0.5011872336272722})", ""},
        {"GetInputVolume", R"({"inputName":"Title"})", R"({"inputVolumeDb":-100.0,"inputVolumeMul":0.0})", ""},
        // No sound at all is refused before any field is read.
        {"SetInputMute", R"({"inputName":"Logo"})", "602 Input has no audio", ""},
        {"SetInputMute", R"({"inputName":"Mic"})", "300 Missing field: inputMuted", ""},
        {"SetInputMute", (R"({"inputUuid":")" + mic + R"(","inputMuted":true})").c_str(), "{}",
         R"(audio.mute {"input":")" + mic + R"(","mode":"mute"})"},
        {"ToggleInputMute", R"({"inputName":"Mic"})", R"({"inputMuted":false})",
         R"(audio.mute {"input":")" + mic + R"(","mode":"unmute"})"},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeDb":26.5})", "402 inputVolumeDb must be from -100 to 26", ""},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeMul":21})", "402 inputVolumeMul must be from 0 to 20", ""},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeMul":0.000001})",
         "402 Native gain cannot represent a nonzero volume below -100 dB", ""},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeMul":1,"inputVolumeDb":0})", "404 Specify one volume field", ""},
        {"SetInputVolume", R"({"inputName":"Mic"})", "300 Missing field: inputVolumeDb", ""},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeDb":-100})", "{}",
         R"(edit {"cmd":"set_audio","source":")" + mic + R"(","field":{"field":"gain_db","value":-100.0}})"},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeMul":0})", "{}",
         R"(edit {"cmd":"set_audio","source":")" + mic + R"(","field":{"field":"gain_db","value":null}})"},
        {"SetInputVolume", R"({"inputName":"Mic","inputVolumeMul":1})", "{}",
         R"(edit {"cmd":"set_audio","source":")" + mic + R"(","field":{"field":"gain_db","value":0.0}})"},
        {"GetSceneList", nullptr, "not mine", ""},
    }, true);
}

const std::string cut_object =
    R"({"transitionConfigurable":false,"transitionDuration":null,"transitionFixed":true,"transitionKind":"cut_transition","transitionName":"Cut","transitionSettings":{},"transitionUuid":"d9a52782-d2f2-4d7b-6fe3-516ef3b9a798"})";
const std::string fade_object =
    R"({"transitionConfigurable":false,"transitionDuration":300,"transitionFixed":false,"transitionKind":"fade_transition","transitionName":"Fade","transitionSettings":{},"transitionUuid":"d08e3a40-775c-a644-9751-6d3f91e0dbad"})";

TEST(CompatRequests, TransitionsListTheBuiltInCutAndFadeThenTheSavedOnesAndTheCurrentOne) {
    ModelState state = collection();
    state.transition.kind = transition_kinds::Fade{};
    state.transition.duration_ms = 300;
    check(state, {
        {"GetSceneTransitionList", nullptr,
         R"({"currentSceneTransitionName":"Fade","currentSceneTransitionUuid":"d08e3a40-775c-a644-9751-6d3f91e0dbad","transitions":[)" +
             cut_object + "," + fade_object + "]}", ""},
        {"GetCurrentSceneTransition", nullptr, fade_object, ""},
        {"SetCurrentSceneTransition", R"({"transitionName":"Fade"})", "{}", R"(transition.set {"transition":"fade"})"},
        {"SetCurrentSceneTransition", R"({"transitionName":"FADE"})", "{}", R"(transition.set {"transition":"FADE"})"},
        {"SetCurrentSceneTransitionDuration", R"({"transitionDuration":49})",
         "402 transitionDuration must be from 50 to 20000", ""},
        {"SetCurrentSceneTransitionDuration", R"({"transitionDuration":300.5})",
         "401 transitionDuration must be an integer", ""},
        {"SetCurrentSceneTransitionDuration", R"({"transitionDuration":750})", "{}",
         R"(transition.set {"duration_ms":750})"},
    }, true);

    Transition whoosh;
    whoosh.kind = transition_kinds::Slide{};
    whoosh.duration_ms = 500;
    whoosh.name = "Whoosh";
    state.transition = whoosh;
    std::optional<Outcome> listed = effect_request(state, "GetSceneTransitionList", json::Value(), {});
    ASSERT_TRUE(listed && *listed);
    const json::Array& transitions = *(**listed).find("transitions")->if_array();
    ASSERT_EQ(transitions.size(), 3u);
    EXPECT_EQ(*transitions[2].find("transitionUuid"), json::Value("292075df-3bdf-ba51-61c2-13277455e11e"));
    EXPECT_EQ(*(**listed).find("currentSceneTransitionName"), json::Value("Whoosh"));

    state.transition = Transition{};
    check(state, {{"SetCurrentSceneTransitionDuration", nullptr, "604 Transition has a fixed duration", ""}}, true);
}

TEST(CompatRequests, FiltersAreTheChainOfASourceOrSceneWithTheirSettings) {
    ModelState state = collection();
    Source mic = *state.sources.find(id_of(0x21))->get();
    Filter boost;
    boost.id = id_of(0x31);
    boost.name = "Boost";
    boost.type_id = "tandra.filter.gain";
    boost.props.values.emplace("db", Value(4.5));
    Filter odd;
    odd.id = id_of(0x32);
    odd.name = "Odd";
    odd.type_id = "vendor.unknown";
    odd.enabled = false;
    mic.filters = {boost, odd};
    state.sources = state.sources.set(mic.id, share(mic));
    const std::string boost_object =
        R"({"filterEnabled":true,"filterIndex":0,"filterKind":"tandra.filter.gain","filterName":"Boost","filterSettings":{"db":4.5}})";
    check(state, {
        {"GetSourceFilterList", R"({"sourceName":"Mic"})",
         R"({"filters":[)" + boost_object +
             R"(,{"filterEnabled":false,"filterIndex":1,"filterKind":"vendor.unknown","filterName":"Odd","filterSettings":{}}]})", ""},
        {"GetSourceFilterList", R"({"sourceName":"One"})", R"({"filters":[]})", ""},
        {"GetSourceFilterList", R"({"sourceName":"Nowhere"})", "600 no source \"Nowhere\"", ""},
        {"GetSourceFilter", R"({"sourceName":"Mic","filterName":"Boost"})", boost_object, ""},
        {"GetSourceFilter", R"({"sourceName":"Mic"})", "300 Missing field: filterName", ""},
        {"GetSourceFilter", R"({"sourceName":"Mic","filterName":"Gone"})", "600 No filter was found by that name", ""},
        {"SetSourceFilterEnabled", R"({"sourceName":"Mic","filterName":"Boost","filterEnabled":true})", "{}",
         R"(filter.toggle {"filter":")" + uuid(0x31) + R"(","mode":"on"})"},
        {"SetSourceFilterEnabled", R"({"sourceName":"Mic","filterName":"Boost","filterEnabled":"no"})",
         "401 filterEnabled must be a boolean", ""},
    }, true);
}

TEST(CompatRequests, InputSettingsAreMappedOnlyWhereNothingIsLost) {
    ModelState state = collection();
    Source wash = source(0x51, "Wash", "tandra.color", std::nullopt);
    Source page = source(0x52, "Page", "tandra.browser", std::nullopt);
    page.props.values.emplace("url", PropertyUrl{"https://example.com/overlay"});
    page.props.values.emplace("width", Value(int64_t{1280}));
    page.props.values.emplace("obs_settings", PropertyOpaque{parsed(R"({"css":"body{}","height":"tall","fps":30})")});
    Source clip = source(0x53, "Clip", "tandra.media", std::nullopt);
    Source words = source(0x54, "Words", "tandra.text", std::nullopt);
    words.props.values.emplace("obs_id", PropertyText{"text_ft2_source"});
    words.props.values.emplace("text", PropertyText{"Hello"});
    for (const Source& one : {wash, page, clip, words}) {
        state.sources = state.sources.set(one.id, share(one));
    }
    check(state, {
        {"GetInputSettings", R"({"inputName":"Wash"})",
         R"({"inputKind":"color_source_v3","inputSettings":{"color":4294967295,"height":1080,"width":1920}})", ""},
        // The address is never told; a kept setting stands in for a missing property when its type fits.
        {"GetInputSettings", R"({"inputName":"Page"})",
         R"({"inputKind":"browser_source","inputSettings":{"css":"body{}","width":1280}})", ""},
        {"GetInputSettings", R"({"inputName":"Clip"})",
         R"({"inputKind":"ffmpeg_source","inputSettings":{"is_local_file":true}})", ""},
        {"GetInputSettings", R"({"inputName":"Words"})",
         R"({"inputKind":"text_ft2_source","inputSettings":{"text":"Hello"}})", ""},
        {"GetInputSettings", R"({"inputName":"Mic"})", "606 Input settings have no lossless mapping for this kind", ""},
        {"SetInputSettings", R"({"inputName":"Words","inputSettings":"x"})", "401 inputSettings must be an object", ""},
        {"SetInputSettings", R"({"inputName":"Words","inputSettings":{"text":5}})", "401 text must be a string", ""},
        {"SetInputSettings", R"({"inputName":"Wash","inputSettings":{"width":0}})",
         "402 Input dimension must be an integer from 1 to 16384", ""},
        {"SetInputSettings", R"({"inputName":"Wash","inputSettings":{"color":4294967296}})",
         "402 color must be a 32-bit unsigned integer", ""},
        {"SetInputSettings", R"({"inputName":"Page","inputSettings":{"width":640.5}})",
         "402 Input dimension must be an integer from 1 to 16384", ""},
        {"SetInputSettings", R"({"inputName":"Page","inputSettings":{"restart_when_active":1}})",
         "401 restart_when_active must be a boolean", ""},
        {"SetInputSettings", R"({"inputName":"Clip","inputSettings":{"speed_percent":0}})",
         "402 speed_percent must be a number from 1 to 400", ""},
        {"SetInputSettings", R"({"inputName":"Words","inputSettings":{"unknown":1}})", "{}", ""},
        {"SetInputSettings", R"({"inputName":"Words","inputSettings":{"text":"Bye"}})", "{}",
         R"(edit {"cmd":"set_property","node":")" + uuid(0x54) + R"(","key":"text","value":{"t":"text","v":"Bye"}})"},
        {"SetInputSettings", R"({"inputName":"Wash","inputSettings":{"width":960}})", "{}",
         R"(edit {"cmd":"set_property","node":")" + uuid(0x51) + R"(","key":"size","value":{"t":"vec2","v":[0.8888888888888888,1.0]}})"},
        {"SetInputSettings", R"({"inputName":"Clip","inputSettings":{"speed_percent":10}})", "{}",
         R"(edit {"cmd":"set_property","node":")" + uuid(0x53) + R"(","key":"speed","value":{"t":"float","v":0.25}})"},
        // Without overlaying, what isn't given goes back to its default and the kept settings
        // lose what the rows map.
        {"SetInputSettings", R"({"inputName":"Page","overlay":false,"inputSettings":{"url":"https://example.com/b"}})", "{}",
         R"(edit {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"url","value":{"t":"url","v":"https://example.com/b"}})"
         R"( {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"css","value":null})"
         R"( {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"width","value":null})"
         R"( {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"height","value":null})"
         R"( {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"refresh_when_shown","value":null})"
         R"( {"cmd":"set_property","node":")" + uuid(0x52) + R"(","key":"obs_settings","value":{"t":"opaque","v":{"fps":30}}})"},
    }, true);
}

Item layer(uint8_t n, int64_t number, ItemContent content, Placement placement) {
    Item item;
    item.id = id_of(n);
    item.scene_item_id = number;
    item.content = std::move(content);
    item.placement = std::move(placement);
    return item;
}

// "One" on a 1920x1080 canvas measured against 720 pixels: the 1280x720 logo at scale 1, a
// divider, "Two" nested over the whole canvas, and the logo again, mirrored.
ModelState with_layers() {
    ModelState state = collection();
    Canvas main = *state.canvases.find(id_of(0xc1))->get();
    main.reference_height_px = 720;
    state.canvases = state.canvases.set(main.id, share(main));
    Scene one = *state.scenes.find(id_of(0x11))->get();
    SceneLayout layout;
    layout.canvas = main.id;
    Transform mirrored;
    mirrored.scale = {-1, 1};
    layout.items = {layer(0x41, 1, item_contents::Source{id_of(0x23)}, Free{Transform{}}),
                    layer(0x42, 2, item_contents::Divider{}, FullCanvas{}),
                    layer(0x43, 3, item_contents::Scene{id_of(0x12)}, FullCanvas{}),
                    layer(0x44, 4, item_contents::Source{id_of(0x23)}, Free{mirrored})};
    layout.items[3].visible = false;
    layout.items.push_back(layer(0x45, 5, item_contents::Source{id_of(0x22)}, Free{Transform{}}));
    one.layouts.insert_or_assign(main.id, layout);
    state.scenes = state.scenes.set(one.id, share(one));
    return state;
}

std::string item_outcome(const ModelState& state, std::string_view type, const char* data, Runs& runs) {
    const SourceSize size = [](const Uuid& source) -> std::optional<std::pair<double, double>> {
        if (source == id_of(0x23)) {
            return std::pair<double, double>(1280, 720);
        }
        return std::nullopt;
    };
    return outcome_text(
        item_request(state, type, data ? parsed(data) : json::Value(), runs.runner(), size, runs.editor()));
}

const std::string logo_transform =
    R"({"alignment":5,"boundsAlignment":5,"boundsHeight":0.0,"boundsType":"OBS_BOUNDS_NONE","boundsWidth":0.0,"cropBottom":0,"cropLeft":0,"cropRight":0,"cropToBounds":false,"cropTop":0,"height":1080.0,"positionX":0.0,"positionY":0.0,"rotation":0.0,"scaleX":1.5,"scaleY":1.5,"sourceHeight":720.0,"sourceWidth":1280.0,"width":1920.0})";

TEST(CompatRequests, SceneItemsAreTheMainCanvasLayersWithTheirTransformsInPixels) {
    const ModelState state = with_layers();
    Runs runs;
    const json::Value list = parsed(item_outcome(state, "GetSceneItemList", R"({"sceneName":"One"})", runs));
    const json::Array& items = *list.find("sceneItems")->if_array();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(json::to_compact_text(items[0]),
              R"({"inputKind":"image_source","isGroup":false,"sceneItemEnabled":true,"sceneItemId":1,"sceneItemIndex":0,"sceneItemLocked":false,"sceneItemTransform":)" +
                  logo_transform + R"(,"sourceName":"Logo","sourceType":"OBS_SOURCE_TYPE_INPUT","sourceUuid":")" + uuid(0x23) + R"("})");
    EXPECT_EQ(json::to_compact_text(items[1]),
              R"({"inputKind":null,"isGroup":false,"sceneItemEnabled":true,"sceneItemId":3,"sceneItemIndex":2,"sceneItemLocked":false,"sceneItemTransform":{"alignment":5,"boundsAlignment":5,"boundsHeight":1080.0,"boundsType":"OBS_BOUNDS_STRETCH","boundsWidth":1920.0,"cropBottom":0,"cropLeft":0,"cropRight":0,"cropToBounds":false,"cropTop":0,"height":1080.0,"positionX":0.0,"positionY":0.0,"rotation":0.0,"scaleX":1.0,"scaleY":1.0,"sourceHeight":1080.0,"sourceWidth":1920.0,"width":1920.0},"sourceName":"Two","sourceType":"OBS_SOURCE_TYPE_SCENE","sourceUuid":")" +
                  uuid(0x12) + R"("})");
    // The mirrored logo's alignment describes the unmirrored box: its left edge is on the right.
    EXPECT_EQ(*items[2].find("sceneItemTransform")->find("alignment"), json::Value(uint64_t{6}));
    EXPECT_EQ(*items[2].find("sceneItemIndex"), json::Value(uint64_t{3}));

    const struct {
        const char* type;
        const char* data;
        std::string answer;
    } cases[] = {
        {"GetGroupSceneItemList", R"({"sceneName":"One"})", "602 The specified source is not a group. (Is scene)"},
        {"GetGroupSceneItemList", R"({"sceneName":"Group"})", R"({"sceneItems":[]})"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Logo"})", R"({"sceneItemId":1})"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Logo","searchOffset":-1})", R"({"sceneItemId":4})"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Logo","searchOffset":2})", "600 No matching scene item"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Ghost","searchOffset":0.5})", "401 searchOffset must be an integer"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Mic"})", "600 No matching scene item"},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Ghost"})", "600 no source \"Ghost\""},
        {"GetSceneItemId", R"({"sceneName":"One","sourceName":"Two"})", R"({"sceneItemId":3})"},
        {"GetSceneItemEnabled", R"({"sceneName":"One","sceneItemId":4})", R"({"sceneItemEnabled":false})"},
        {"GetSceneItemEnabled", R"({"sceneName":"One","sceneItemId":2.0})", "401 sceneItemId must be an integer"},
        {"GetSceneItemEnabled", R"({"sceneName":"One","sceneItemId":-1})", "402 sceneItemId must be nonnegative"},
        {"GetSceneItemEnabled", R"({"sceneName":"One","sceneItemId":9})", "600 no layer 9 in that scene"},
        {"GetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1})", R"({"sceneItemTransform":)" + logo_transform + "}"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":[]})",
         "401 sceneItemTransform must be an object"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"cropLeft":10.5}})",
         "401 Crop must be an integer"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"cropLeft":200000}})",
         "402 cropLeft must be from 0 to 100000"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"alignment":3}})",
         "400 Invalid OBS alignment"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"alignment":16}})",
         "400 Invalid alignment"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"boundsType":"OBS_BOUNDS_NONE","boundsWidth":"wide"}})",
         "{}"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"boundsType":"stretch"}})",
         "400 Invalid boundsType"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":4,"sceneItemTransform":{"scaleX":-1.5,"alignment":6}})", "{}"},
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":{"scaleX":3}})", "{}"},
        // A text is drawn in canvas units: its scale is taken as sent, whatever its size.
        {"SetSceneItemTransform", R"({"sceneName":"One","sceneItemId":5,"sceneItemTransform":{"scaleX":2}})", "{}"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(item_outcome(state, one.type, one.data, runs), one.answer) << one.type << " " << one.data;
    }
    // Sending back exactly what was read changes nothing.
    EXPECT_EQ(item_outcome(state, "SetSceneItemTransform",
                           (R"({"sceneName":"One","sceneItemId":1,"sceneItemTransform":)" + logo_transform + "}").c_str(), runs),
              "{}");
    EXPECT_EQ(item_outcome(state, "SetSceneItemEnabled", R"({"sceneName":"One","sceneItemId":4,"sceneItemEnabled":false})", runs), "{}");
    // Only the change of scale was an edit; the read back and the unchanged mirror were none.
    EXPECT_EQ(runs.calls,
              (std::vector<std::string>{
                  R"(edit {"cmd":"set_transform","item":")" + uuid(0x41) +
                      R"(","transform":{"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[2.0,1.0],"rotation":0.0,"bounds":null}})"
                      R"( {"cmd":"set_crop","item":")" + uuid(0x41) + R"(","crop":{"left":0,"top":0,"right":0,"bottom":0}})",
                  R"(edit {"cmd":"set_transform","item":")" + uuid(0x45) +
                      R"(","transform":{"pos":[0.0,0.0],"anchor":[0.0,0.0],"scale":[2.0,1.0],"rotation":0.0,"bounds":null}})"
                      R"( {"cmd":"set_crop","item":")" + uuid(0x45) + R"(","crop":{"left":0,"top":0,"right":0,"bottom":0}})",
                  R"(layer.visibility {"layer":")" + uuid(0x44) + R"(","mode":"hide"})"}));
}

TEST(CompatRequests, ALayerIsFoundByItsSourcesOtherStudioNameWithoutLetterCase) {
    // OBS had "Logo" and "logo": the second was renamed "Logo (2)" here and kept "logo" as its
    // OBS name; only it is placed. Asking for the unplaced "Logo" finds its namesake's layers.
    ModelState state = with_layers();
    Source renamed = *state.sources.find(id_of(0x23))->get();
    renamed.name = parse_name("Logo (2)").value();
    state.sources = state.sources.set(renamed.id, share(renamed));
    const Source unplaced = source(0x26, "Logo", "tandra.image", std::nullopt);
    state.sources = state.sources.set(unplaced.id, share(unplaced));
    AliasEntry alias{namespaces::Inputs{}, parse_name("logo").value(), id_of(0x23), AliasReason::import_dedupe, 0, true};
    const AliasKey key = alias_key(alias);
    state.aliases = state.aliases.set(key, std::move(alias));
    Runs runs;
    EXPECT_EQ(item_outcome(state, "GetSceneItemId", R"({"sceneName":"One","sourceName":"Logo"})", runs),
              R"({"sceneItemId":1})");
    const std::string by_uuid = R"({"sceneName":"One","sourceUuid":")" + uuid(0x26) + R"(","searchOffset":-1})";
    EXPECT_EQ(item_outcome(state, "GetSceneItemId", by_uuid.c_str(), runs), R"({"sceneItemId":4})");
    EXPECT_EQ(item_outcome(state, "GetSceneItemId", R"x({"sceneName":"One","sourceName":"LOGO (2)"})x", runs),
              R"({"sceneItemId":1})");
    EXPECT_TRUE(runs.calls.empty());
}

TEST(CompatRequests, ATransformWithoutALosslessFormIsRefused) {
    ModelState state = with_layers();
    Scene one = *state.scenes.find(id_of(0x11))->get();
    SceneLayout& layout = one.layouts.begin()->second;
    std::get<Free>(layout.items[0].placement).transform.anchor = {0.25, 0};
    std::get<Free>(layout.items[3].placement).transform.skew = 3;
    state.scenes = state.scenes.set(one.id, share(one));
    Runs runs;
    EXPECT_EQ(item_outcome(state, "GetSceneItemTransform", R"({"sceneName":"One","sceneItemId":1})", runs),
              "703 Fractional anchors have no OBS alignment equivalent");
    EXPECT_EQ(item_outcome(state, "GetSceneItemTransform", R"({"sceneName":"One","sceneItemId":4})", runs),
              "703 Skew and stretched bounds have no lossless OBS transform equivalent");
    // A list still answers, with no transform for what has none.
    const json::Value list = parsed(item_outcome(state, "GetSceneItemList", R"({"sceneName":"One"})", runs));
    EXPECT_TRUE(list.find("sceneItems")->if_array()->at(0).find("sceneItemTransform")->is_null());
}

}  // namespace
}  // namespace tandra::control::compat
