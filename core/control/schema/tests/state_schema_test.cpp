// The state schema as a whole: its 32 topics with their titles, and every topic value the
// builders make from one rich sample collection and a studio host's answers checked against its
// member by an independent validator (Debian's python3-jsonschema, draft 2020-12).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "control/schema/state_schema.h"
#include "control/schema/tests/schema_validation.h"
#include "control/testing/fake_host.h"
#include "control/topics/host_topics.h"
#include "control/topics/model_topics.h"
#include "control/topics/output_topics.h"
#include "control/topics/source_settings_topic.h"
#include "json/write.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/sources/timer.h"

namespace tandra::control {
namespace {

using schema_tests::parse;
using schema_tests::SchemaCase;
using schema_tests::validate;

Uuid sample_id(uint8_t n) {
    Uuid out;
    out.bytes[0] = 0x5a;
    out.bytes[15] = n;
    return out;
}

template <typename T>
void keep(IdMap<T>& map, T record) {
    const Uuid key = record.id;
    map = map.set(key, share(std::move(record)));
}

Source sample_source(uint8_t n, std::string type) {
    Source s;
    s.id = sample_id(n);
    s.name = parse_name("Source " + std::to_string(n)).value();
    s.type_id = std::move(type);
    return s;
}

// Something of everything the topics show: two canvases, scenes with transitions of their own
// and between them, layers with framings and glides, a full-canvas layer, a group scene, sources
// of every kind with a live state, filters, sound, audio groups and an automation.
ModelState rich_collection() {
    ModelState state;
    Canvas main;
    main.id = sample_id(0xc1);
    main.name = parse_name("Main").value();
    main.role = canvas_roles::Main{};
    keep(state.canvases, main);
    Canvas vertical;
    vertical.id = sample_id(0xc2);
    vertical.name = parse_name("Vertical").value();
    vertical.role = canvas_roles::Vertical{};
    vertical.program = program_bindings::Pinned{sample_id(0x12)};
    keep(state.canvases, vertical);
    state.program = state.program.set(main.id, sample_id(0x11));
    state.preview = sample_id(0x12);
    state.vcam_scene = sample_id(0x12);
    Transition fade;
    fade.name = "Soft";
    fade.duration_ms = 400;
    state.transitions = state.transitions.push_back(fade);
    state.transition_pairs = state.transition_pairs.set({sample_id(0x12), sample_id(0x11)}, fade);

    Scene show;
    show.id = sample_id(0x11);
    show.name = parse_name("Show").value();
    show.transition_in = fade;
    Item camera;
    camera.id = sample_id(0x21);
    camera.scene_item_id = 1;
    camera.content = item_contents::Source{sample_id(0x31)};
    camera.opacity = 0.75;
    camera.framings = {Framing{sample_id(0x41), "Close", camera.placement, {}, {}, 0, {}}};
    Item full;
    full.id = sample_id(0x22);
    full.scene_item_id = 2;
    full.content = item_contents::Source{sample_id(0x32)};
    full.placement = FullCanvas{};
    Item group;
    group.id = sample_id(0x23);
    group.scene_item_id = 3;
    group.content = item_contents::Scene{sample_id(0x12)};
    group.label = "Group";
    Item divider;
    divider.id = sample_id(0x24);
    divider.content = item_contents::Divider{};
    show.layouts[main.id] = SceneLayout{main.id, {}, {camera, divider, full, group}};
    MoveItem arc;
    arc.path = glide_paths::Arc{-0.5};
    arc.settle = GlideSettle::soft;
    show.move_items[camera.id] = arc;
    Filter key;
    key.id = sample_id(0x61);
    key.name = "Key";
    key.type_id = "tandra.filter.chroma_key";
    key.props.values["similarity"] = Value(int64_t{400});
    key.props.values["on"] = Value(true);
    key.props.values["mode"] = Value(PropertyEnum{"green"});
    show.filters = {key};
    keep(state.scenes, show);
    Scene other;
    other.id = sample_id(0x12);
    other.name = parse_name("Other").value();
    keep(state.scenes, other);
    state.obs_groups = state.obs_groups.set(other.id, {});
    state.scene_order = state.scene_order.push_back(other.id).push_back(show.id);

    Source mic = sample_source(0x31, "tandra.audio_input");
    mic.audio = AudioSettings{};
    mic.audio->gain_db = -12.0f;
    mic.audio->monitor = Monitor::monitor_and_output;
    mic.audio->monitor_sends = std::array<float, 4>{1.0f, 0.5f, 0.0f, 0.25f};
    mic.audio->group = sample_id(0x51);
    mic.audio->visibility = AudioVisibility::not_sent;
    keep(state.sources, mic);
    Source text = sample_source(0x32, "tandra.text");
    text.props.values["text"] = Value(PropertyText{"Hello"});
    text.filters = {key};
    text.filters[0].id = sample_id(0x62);
    keep(state.sources, text);
    Source timer = sample_source(0x33, "tandra.timer");
    EXPECT_TRUE(store_timer_state(timer.props, TimerState{true, 1'000, 0}));
    keep(state.sources, timer);
    Source wall = sample_source(0x34, "tandra.clip_wall");
    WallState wall_state;
    wall_state.focus = WallFocus{2, 0, 0};
    wall_state.swaps = {{3, sample_id(0x32)}};
    wall.props.values["wall_state"] = Value(PropertyOpaque{write_wall_state(wall_state)});
    keep(state.sources, wall);
    Source mirror = sample_source(0x35, "tandra.mirror");
    mirror.props.values["source"] = Value(PropertyNodeRef{sample_id(0x32)});
    keep(state.sources, mirror);
    Source media = sample_source(0x36, "tandra.media");
    media.audio = AudioSettings{};
    media.audio->gain_db.reset();
    keep(state.sources, media);
    keep(state.sources, sample_source(0x37, "tandra.browser"));
    Source aurora = sample_source(0x39, "tandra.aurora");
    aurora.props.values["follow"] = Value(PropertyText{uuid_text(sample_id(0x31))});
    keep(state.sources, aurora);
    keep(state.sources, sample_source(0x3a, "plugin.tandra.avatars/avatar"));
    keep(state.sources, sample_source(0x3b, "plugin.tandra.gone/thing"));
    Source game = sample_source(0x38, "tandra.audio_output");
    game.props.values["application"] =
        Value(PropertyOpaque{json::Object{{"executable", "/usr/bin/game"}}});
    keep(state.sources, game);
    keep(state.audio_groups,
         AudioGroup{sample_id(0x51), "Voices", AudioGroupKind::send, AudioVisibility::public_, 1});
    Rule rule;
    rule.id = sample_id(0x71);
    rule.name = "Intro";
    rule.enabled = true;
    keep(state.rules, rule);
    return state;
}

// A studio that is live to two destinations, recording, keeping a replay buffer, sending the
// virtual camera and NDI, with cards, a theme, an update on offer and statuses for its pages.
void answer_busy_studio(testing::FakeHost& host) {
    const std::string web_id = uuid_text(sample_id(0x37));
    const std::string media_id = uuid_text(sample_id(0x36));
    host.answer("outputs_status", parse(R"({
        "clock": {"rendered": 100, "idle": 4, "lagged": 0},
        "capture": {"items": [{"id": "5a000000-0000-0000-0000-000000000031", "name": "Screen",
                                "kind": "display", "fresh_fps": 30.0, "on_program": true,
                                "starved": false, "starved_ms": 0, "why": null}],
                    "notice": null},
        "live": {"state": "live", "destination": "Twitch", "seconds": 12, "estimate_bps": 6000000,
                 "loss": 0.1, "rtt_ms": 20, "reconnects": 1, "bytes": 1000, "dropped": 2,
                 "canvases": [{"destination_id": "s1", "state": "live", "fps": 60.0,
                               "protocol": "rtmps", "reconnects": 0, "seconds": 12}]},
        "recording": {"paused": false, "seconds": 5, "dropped": 0, "encoder": "x264",
                      "frames": 300},
        "virtual_camera": {"device": "/dev/video9"},
        "ndi": {"name": "Studio", "connections": 2}})"));
    host.answer("list_destinations", parse(R"([
        {"id": "platform:twitch", "name": "Twitch", "kind": "platform", "platform": "twitch",
         "protocol": "rtmps", "audio_mix": "full", "selected": true, "live": true,
         "status_id": "s1"},
        {"id": "orbisk", "name": "Orbisk", "kind": "orbisk", "protocol": "quillet", "layers": 2,
         "audio_mix": null, "selected": false, "live": false}])"));
    host.answer("viewer_counts", parse(R"({"twitch": 42})"));
    host.answer("replay_status", parse(R"({"seconds": 30, "buffered_seconds": 12.5, "bytes": 1024,
                          "memory_estimate_bytes": 4096, "rides": "recording",
                          "last_saved": "/v/r.mp4", "last_saved_at_ms": 5})"));
    host.answer("web_page_statuses",
                parse(R"({")" + web_id +
                      R"(": {"state": "failed", "code": "timed_out", "message": "It timed out",
                             "url": "https://x.test", "http_status": null, "retry_at_ms": 9,
                             "attempts": 2, "can_reload": true}})"));
    host.answer("media_statuses",
                parse(R"({")" + media_id +
                      R"(": {"state": "playing", "on_air": true, "position_ms": 10, "at_ms": 5,
                             "duration_ms": 1000, "item": 0, "items": 1, "item_name": "a.mp4",
                             "error": null, "looping": false}})"));
    host.answer("meter_levels", parse(R"([{"source": "5a000000-0000-0000-0000-000000000031",
                           "peak_db": [-6.0, null], "rms_db": null}])"));
    host.answer("apply_app_volume", parse(R"({"volume": 0.5, "muted": false, "sessions": 1})"));
    host.answer("transition_status",
                parse(R"({"transitions": [{"canvas": "5a000000-0000-0000-0000-0000000000c1",
                          "from": "5a000000-0000-0000-0000-000000000012",
                          "to": "5a000000-0000-0000-0000-000000000011", "type": "fade",
                          "name": "Soft", "progress": 0.5, "duration_ms": 400}],
                          "error": null})"));
    host.answer("graphics_card_inventory", parse(R"({
        "cards": [{"key": "pci:05:00.0", "id": {"name": "AMD", "pci": "05:00.0"}, "label": "AMD",
                   "vendor_name": "AMD", "kind": "discrete", "memory": 8589934592,
                   "monitors": [{"name": "DP-1"}], "encoder": {"label": "VA-API", "ok": true},
                   "drawing": true, "encoding": ["h264"]}],
        "draw": {"draw_on": "auto", "encode_on": {"key": "pci:05:00.0"}},
        "drawing": {"key": "pci:05:00.0", "fallback": null}, "draw_pending": false})"));
    host.answer("network_card_inventory", parse(R"({
        "cards": [{"key": "eth0", "name": "eth0", "up": true, "addresses": ["10.0.0.2"],
                   "streams": true}],
        "choice": {"preferred": {"key": "eth0", "name": "eth0"}, "backup": "none"}})"));
    host.answer("list_collections", parse(R"([{"key": "main", "name": "Main", "open": true}])"));
    host.answer("theme_state", parse(R"({"appearance": "light", "id": "studio-light",
                                         "name": "Light", "revision": 2,
                                         "tokens": {"color.bg": "#ffffffff", "radius": 4}})"));
    host.answer("plugin_source_kinds", parse(R"([{"type_id": "plugin.tandra.avatars/avatar",
        "type_name": "Avatar", "plugin_id": "tandra.avatars", "plugin_name": "Avatars",
        "plugin_version": "1.0", "settings_schema": {"props": [
            {"key": "smile", "type": "bool", "automatable": true, "label": "Smile"},
            {"key": "wave", "type": "button", "automatable": true, "label": "Wave"},
            {"key": "size", "type": "float", "automatable": true, "min": 0, "max": 2,
             "default": 1, "step": 0.1, "unit": "x", "label": "Size"},
            {"key": "mood", "type": "enum", "automatable": true, "label": "Mood",
             "options": [{"value": "calm", "label": "Calm"}]}]}}])"));
    host.answer("update_status", parse(R"({"state": "available", "version": "2.0"})"));
    host.answer("session_variables", parse(R"({"round": "3"})"));
    host.answer("stream_info_record",
                parse(R"({"title": "Live", "category": {"name": "Art", "slug": "art"},
                          "tags": ["cozy"]})"));
    host.answer("dynamic_category", json::Value("Art"));
    host.answer("avatars_state",
                parse(R"({"feature": true, "items": {"p1": {"name": "Me", "enabled": true,
                          "state": "sending", "source": null, "source_name": "",
                          "target": "127.0.0.1:39539", "protocol": "vmc"}}})"));
}

// Every topic's value as the builders make it for that collection and host.
std::map<std::string, json::Value> built_topics(const ModelState* state, ControlHost& host) {
    std::map<std::string, json::Value> topics;
    static const ModelState none;
    for (std::string_view name : model_topic_names) {
        topics.emplace(name, model_topic_state(state != nullptr ? *state : none, name, 5'000));
    }
    const OutputsStatus outputs = host.outputs_status();
    for (const char* name : {"stream", "record", "replay", "ndi", "vcam", "destinations"}) {
        topics.emplace(name, output_topic_state(host, outputs, state, name));
    }
    topics.emplace("stats", stats_topic_state(state, outputs));
    const HostAnswer cards = host.graphics_card_inventory();
    topics.emplace("gpus", gpus_topic_state(cards ? std::optional(*cards) : std::nullopt));
    const HostAnswer network = host.network_card_inventory();
    topics.emplace("network",
                   network_topic_state(network ? std::optional(*network) : std::nullopt));
    topics.emplace("transitions", transitions_topic_state(state, host));
    topics.emplace("web", web_topic_state(state, host));
    topics.emplace("media", media_topic_state(state, host));
    topics.emplace("meters", meters_topic_state(host));
    topics.emplace("app_volume", app_volume_topic_state(state, host));
    topics.emplace("source_settings", source_settings_topic_state(state, host));
    for (const char* name :
         {"collections", "theme", "update", "variables", "stream_info", "dynamic", "avatars"}) {
        topics.emplace(name, host_topic_state(name, host).value());
    }
    return topics;
}

TEST(StateSchema, HasTheThirtyTwoTopicsEachWithItsTitle) {
    const json::Value schema = state_schema();
    const std::map<std::string, std::string> titles = {{"scenes", "ScenesState"},
                                                       {"layers", "LayersState"},
                                                       {"filters", "FiltersState"},
                                                       {"audio", "AudioState"},
                                                       {"audio_groups", "AudioGroupsState"},
                                                       {"quillet", "QuilletState"},
                                                       {"sources", "SourcesState"},
                                                       {"automations", "AutomationsState"},
                                                       {"stream", "StreamState"},
                                                       {"record", "RecordState"},
                                                       {"replay", "ReplayState"},
                                                       {"media", "MediaState"},
                                                       {"web", "WebState"},
                                                       {"vcam", "VcamState"},
                                                       {"ndi", "NdiState"},
                                                       {"destinations", "DestinationsState"},
                                                       {"stats", "StatsState"},
                                                       {"meters", "MetersState"},
                                                       {"chat", "ChatState"},
                                                       {"activity", "ActivityState"},
                                                       {"stream_info", "StreamInfoState"},
                                                       {"dynamic", "DynamicState"},
                                                       {"avatars", "AvatarsState"},
                                                       {"source_settings", "SourceSettingsState"},
                                                       {"app_volume", "AppVolumeState"},
                                                       {"variables", "VariablesState"},
                                                       {"transitions", "TransitionsState"},
                                                       {"collections", "CollectionsState"},
                                                       {"gpus", "GpusState"},
                                                       {"network", "NetworkState"},
                                                       {"update", "UpdateState"},
                                                       {"theme", "ThemeState"}};
    ASSERT_TRUE(schema.is_object());
    std::map<std::string, std::string> found;
    for (const auto& [topic, member] : *schema.if_object()) {
        const json::Value* title = member.find("title");
        found.emplace(topic, title != nullptr && title->if_string() ? *title->if_string() : "");
    }
    EXPECT_EQ(found, titles);
    EXPECT_EQ(json::to_compact_text(schema), json::to_compact_text(state_schema()));
}

TEST(StateSchema, NullableRecordsAndEnumerationsKeepTheirShape) {
    const json::Value schema = state_schema();
    const auto at = [&](std::initializer_list<const char*> path) {
        const json::Value* value = &schema;
        for (const char* key : path) {
            value = value != nullptr ? value->find(key) : nullptr;
        }
        EXPECT_NE(value, nullptr);
        return value != nullptr ? json::to_compact_text(*value) : std::string();
    };
    EXPECT_EQ(at({"destinations", "properties", "items", "additionalProperties", "properties",
                  "protocol", "enum"}),
              R"(["whip","quillet","rtmps","rtmp","srt",null])");
    EXPECT_EQ(at({"stats", "properties", "render", "type"}), R"(["object","null"])");
    EXPECT_EQ(at({"stats", "properties", "render", "required"}), "[]");
    EXPECT_EQ(at({"stats", "properties", "render", "title"}), R"("RenderStats")");
    EXPECT_EQ(at({"stats", "properties", "capture_notice", "type"}), R"(["object","null"])");
    EXPECT_EQ(
        at({"layers", "properties", "items", "additionalProperties", "properties", "glide_bend"}),
        R"({"description":"How far its arc bows off the straight line and to which side, -1 to 1 (0 when straight).","maximum":1,"minimum":-1,"type":"number"})");
    EXPECT_EQ(at({"sources", "properties", "items", "additionalProperties", "required"}),
              R"(["id","name","type","has_audio"])");
    EXPECT_EQ(
        at({"audio", "properties", "items", "additionalProperties", "properties", "monitor_sends"}),
        R"({"items":{"maximum":1,"minimum":0,"type":"number"},"maxItems":4,"minItems":4,"type":"array"})");
    EXPECT_EQ(at({"stream_info", "title"}), R"("StreamInfoState")");
}

TEST(StateSchema, EveryBuiltTopicValidatesAndAWrongTypedFieldDoesNot) {
    const json::Value schema = state_schema();
    const ModelState rich = rich_collection();
    testing::FakeHost busy;
    answer_busy_studio(busy);
    testing::FakeHost idle;
    std::vector<SchemaCase> cases;
    for (const auto& [state, host, label] :
         {std::tuple<const ModelState*, testing::FakeHost*, const char*>{&rich, &busy, "busy"},
          {nullptr, &idle, "idle"}}) {
        for (auto& [topic, value] : built_topics(state, *host)) {
            cases.push_back({std::string(label) + " " + topic, *schema.find(topic), value, true});
        }
    }
    cases.push_back({"activity", *schema.find("activity"), parse(R"({"recent":[]})"), true});
    cases.push_back(
        {"chat", *schema.find("chat"),
         parse(R"({"connections":{"twitch":{"t":"retrying","why":"offline"}},)"
               R"("lit":["twitch"],"modes":{"twitch":{"slow_seconds":null,)"
               R"("followers_only":false,"subscribers_only":false,"emote_only":true}}})"),
         true});
    const std::map<std::string, json::Value> topics = built_topics(&rich, busy);
    ASSERT_EQ(topics.at("source_settings").find("items")->if_object()->size(), 4U)
        << "an Aurora, a media source, a loaded plug-in's source and one whose plug-in is away";
    const auto wrong = [&](const std::string& topic, std::initializer_list<const char*> path,
                           json::Value replaced) {
        json::Value value = topics.at(topic);
        json::Value* at = &value;
        std::string label = "wrong " + topic;
        for (const char* key : path) {
            label += std::string(".") + key;
            at = &at->if_object()->find(key)->second;
        }
        *at = std::move(replaced);
        cases.push_back({label, *schema.find(topic), std::move(value), false});
    };
    const std::string layer = uuid_text(sample_id(0x21));
    const std::string mic = uuid_text(sample_id(0x31));
    wrong("scenes", {"program"}, json::Value("not an id"));
    wrong("destinations", {"items", "orbisk", "kind"}, json::Value("server"));
    wrong("layers", {"items", layer.c_str(), "opacity"}, json::Value(101.0));
    wrong("layers", {"items", layer.c_str(), "kind"}, json::Value("divider"));
    wrong("audio", {"items", mic.c_str(), "monitor_sends"}, parse("[1.0,0.0,0.0]"));
    wrong("audio", {"items", mic.c_str(), "tracks"}, parse(R"({"1":"yes"})"));
    wrong("stream", {"seconds"}, json::Value(1.5));
    wrong("ndi", {"connections"}, json::Value(-1));
    wrong("stats", {"preview"}, json::Value());
    wrong("theme", {"tokens"}, parse(R"({"x":null})"));
    wrong("replay", {"rides"}, json::Value("both"));
    const std::vector<std::string> verdicts = validate(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_FALSE(verdicts[i].starts_with("bad schema")) << verdicts[i];
        EXPECT_EQ(verdicts[i].empty(), cases[i].valid) << verdicts[i] << "\n"
                                                       << json::to_compact_text(cases[i].instance);
    }
}

}  // namespace
}  // namespace tandra::control
