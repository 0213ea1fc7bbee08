// The topics built from the project model, read from a file of cases: a sample collection made
// here by name, the topic, and the topic's compact text (members in ascending byte order).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/topics/model_topics.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/sources/timer.h"

namespace tandra::control {
namespace {

Uuid id(uint8_t n) {
    Uuid out;
    out.bytes[15] = n;
    return out;
}

Name name(std::string_view text) {
    return parse_name(text).value();
}

Transition named_transition(std::string_view text, uint32_t duration_ms, bool reverse) {
    Transition t;
    t.name = std::string(text);
    t.duration_ms = duration_ms;
    t.reverse = reverse;
    return t;
}

Canvas canvas(uint8_t n, CanvasRole role) {
    Canvas c;
    c.id = id(n);
    c.name = name("Canvas " + std::to_string(n));
    c.role = role;
    return c;
}

Item item(uint8_t n, ItemContent content) {
    Item i;
    i.id = id(n);
    i.scene_item_id = n;
    i.content = content;
    return i;
}

Placement at(double x, double y) {
    Free free;
    free.transform.pos = {x, y};
    return free;
}

Source source(uint8_t n, std::string_view source_name, std::string type) {
    Source s;
    s.id = id(n);
    s.name = name(source_name);
    s.type_id = std::move(type);
    return s;
}

template <typename T>
void put(IdMap<T>& map, T record) {
    const Uuid key = record.id;
    map = map.set(key, share(std::move(record)));
}

// Main canvas c1 with S1 "Intro" on air, S3 in preview; a hidden vertical canvas pinned to S2;
// scenes ordered [S3, a deleted id, S1] so that S2 comes last; layers, sources with sound, filters
// on a source and a scene, two audio groups and an automation.
ModelState show_collection() {
    ModelState state;
    put(state.canvases, canvas(0xc1, canvas_roles::Main{}));
    Canvas vertical = canvas(0xc2, canvas_roles::Vertical{});
    vertical.presence = CanvasPresence::hidden;
    vertical.program = program_bindings::Pinned{id(0x12)};
    put(state.canvases, vertical);
    state.program = state.program.set(id(0xc1), id(0x11));
    state.preview = id(0x13);

    Scene intro;
    intro.id = id(0x11);
    intro.name = name("Intro");
    intro.transition_in = named_transition("Quick", 300, false);
    Item plain = item(0x21, item_contents::Source{id(0x31)});
    plain.label = "   ";
    Item nested = item(0x23, item_contents::Scene{id(0x13)});
    nested.label = " Big ";
    nested.opacity = 0.5;
    nested.visible = false;
    nested.locked = true;
    nested.freeze_on_air = true;
    nested.clip.to_below = true;
    nested.placement = at(10, 20);
    nested.framings = {Framing{id(0x41), "Wide", at(10, 20), {}, {}, 0, {}},
                       Framing{id(0x42), "Also", at(10, 20), {}, {}, 0, {}}};
    intro.layouts[id(0xc1)] =
        SceneLayout{id(0xc1), {}, {plain, item(0x22, item_contents::Divider{}), nested}};
    MoveItem arc;
    arc.path = glide_paths::Arc{1.7};
    arc.settle = GlideSettle::soft;
    intro.move_items[id(0x23)] = arc;
    put(state.scenes, intro);

    Scene main;
    main.id = id(0x12);
    main.name = name("Main \"Show\" \xc3\xa9");
    Item orphan = item(0x24, item_contents::Source{id(0x3f)});
    orphan.opacity = std::nan("");
    orphan.placement = at(1.0, 2.0);
    orphan.framings = {Framing{id(0x43), "Near", at(1.0 + 1e-12, 2.0), {}, {}, 0, {}}};
    main.layouts[id(0xc1)] = SceneLayout{id(0xc1), {}, {orphan}};
    MoveItem still;
    still.skip = true;
    main.move_items[id(0x24)] = still;
    Filter grade;
    grade.id = id(0x63);
    grade.name = "Grade";
    grade.type_id = "tandra.filter.color";
    main.filters = {grade};
    put(state.scenes, main);

    Scene pause;
    pause.id = id(0x13);
    pause.name = name("Break");
    pause.layouts[id(0xc2)] =
        SceneLayout{id(0xc2), {}, {item(0x25, item_contents::Source{id(0x31)})}};
    put(state.scenes, pause);

    state.scene_order = PersistentVector<Uuid>{};
    for (uint8_t n : {0x13, 0x99, 0x11}) {
        state.scene_order = state.scene_order.push_back(id(n));
    }
    state.transition_pairs =
        state.transition_pairs.set({id(0x12), id(0x11)}, named_transition("Soft", 500, true))
            .set({id(0x98), id(0x11)}, named_transition("Gone", 100, false))
            .set({id(0x11), id(0x12)}, named_transition("Back", 200, false));

    Source camera = source(0x31, "Camera", "tandra.camera");
    camera.audio = AudioSettings{};
    camera.audio->gain_db = -6.02f;
    camera.audio->tracks = 5;
    camera.audio->monitor = Monitor::monitor_only;
    camera.audio->viewer_volume = 1.7f;
    camera.audio->group = id(0x51);
    camera.audio->sort_order = 3;
    camera.audio->visibility = AudioVisibility::hidden_keep_vod;
    put(state.sources, camera);

    Source words = source(0x32, "Words", "tandra.text");
    words.props.values["text"] = Value(int64_t{5});
    Filter key;
    key.id = id(0x61);
    key.name = "Key";
    key.type_id = "tandra.filter.chroma_key";
    key.enabled = false;
    key.props.values["similarity"] = Value(int64_t{400});
    key.props.values["smooth"] = Value(0.25);
    Filter sharp;
    sharp.id = id(0x62);
    sharp.name = "Sharp";
    sharp.type_id = "tandra.filter.sharpen";
    words.filters = {key, sharp};
    put(state.sources, words);

    Source mirror = source(0x33, "Mirror", "tandra.mirror");
    mirror.props.values["source"] = Value(PropertyNodeRef{});
    put(state.sources, mirror);

    Source mic = source(0x34, "Mic", "tandra.audio_input");
    mic.audio = AudioSettings{};
    mic.audio->gain_db.reset();
    mic.audio->viewer_volume = 0.333f;
    mic.audio->group = id(0x5f);
    mic.audio->muted = true;
    mic.audio->stem = false;
    put(state.sources, mic);

    Source loud = source(0x35, "Loud", "tandra.media.extra");
    loud.audio = AudioSettings{};
    loud.audio->gain_db = 10.0f;
    loud.audio->monitor_sends = std::array<float, 4>{0.5f, std::nanf(""), 0.0f, 1.0f};
    loud.audio->monitor_when = MonitorWhen::on_air;
    put(state.sources, loud);

    Source clock = source(0x36, "Clock", "tandra.timer");
    clock.props.values["timer_duration_ms"] = Value(int64_t{90000});
    put(state.sources, clock);

    Source wall = source(0x37, "Wall", "tandra.clip_wall");
    wall.props.values["folder"] = Value(PropertyPath{"/clips"});
    WallState wall_state;
    wall_state.highlight = 3;
    wall_state.swaps = {{2, id(0x31)}, {10, id(0x33)}};
    wall.props.values["wall_state"] = Value(PropertyOpaque{write_wall_state(wall_state)});
    put(state.sources, wall);

    put(state.audio_groups,
        AudioGroup{id(0x51), "Band", AudioGroupKind::send, AudioVisibility::not_sent, 7});
    put(state.audio_groups,
        AudioGroup{id(0x52), "Empty", AudioGroupKind::folder, AudioVisibility::public_, 0});
    Rule go;
    go.id = id(0x71);
    go.name = "Go";
    go.enabled = true;
    put(state.rules, go);
    return state;
}

// A vertical canvas, shown, pinned to a scene that is gone; the main canvas's program names a
// deleted scene; the one scene is in no saved order.
ModelState dangling_collection() {
    ModelState state;
    put(state.canvases, canvas(0xc1, canvas_roles::Main{}));
    Canvas vertical = canvas(0xc2, canvas_roles::Vertical{});
    vertical.program = program_bindings::Pinned{id(0x97)};
    put(state.canvases, vertical);
    state.program = state.program.set(id(0xc1), id(0x96));
    Scene only;
    only.id = id(0x11);
    only.name = name("Only");
    only.layouts[id(0xc1)] =
        SceneLayout{id(0xc1), {}, {item(0x21, item_contents::Source{id(0x31)})}};
    put(state.scenes, only);
    return state;
}

// Layers and scenes without any main canvas.
ModelState vertical_only_collection() {
    ModelState state;
    Canvas vertical = canvas(0xc2, canvas_roles::Vertical{});
    put(state.canvases, vertical);
    Scene only;
    only.id = id(0x11);
    only.name = name("Only");
    only.layouts[id(0xc2)] =
        SceneLayout{id(0xc2), {}, {item(0x21, item_contents::Source{id(0x31)})}};
    put(state.scenes, only);
    state.scene_order = state.scene_order.push_back(id(0x11)).push_back(id(0x11));
    return state;
}

const std::map<std::string, std::function<ModelState()>, std::less<>> collections = {
    {"empty", [] { return ModelState{}; }},
    {"show", show_collection},
    {"dangling", dangling_collection},
    {"vertical_only", vertical_only_collection},
};

struct ModelTopicCase {
    int line = 0;
    std::string collection;
    std::string topic;
    std::string want;
};

std::vector<ModelTopicCase> read_model_cases(const std::string& file) {
    std::ifstream in(std::string(TOPIC_CASES_FOLDER) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<ModelTopicCase> cases;
    ModelTopicCase current;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("collection: ")) {
            current = ModelTopicCase{number, line.substr(12), "", ""};
        } else if (line.starts_with("topic: ")) {
            current.topic = line.substr(7);
        } else if (line.starts_with("want: ")) {
            current.want = line.substr(6);
            cases.push_back(current);
        }
    }
    return cases;
}

constexpr int64_t sample_now_ms = 1'700'000'000'000;

TEST(ModelTopics, BuildEachTopicFromTheCollection) {
    const std::vector<ModelTopicCase> cases = read_model_cases("model_topics.cases");
    ASSERT_FALSE(cases.empty());
    for (const ModelTopicCase& c : cases) {
        SCOPED_TRACE("model_topics.cases:" + std::to_string(c.line));
        const auto make = collections.find(c.collection);
        ASSERT_NE(make, collections.end()) << c.collection;
        const ModelState state = make->second();
        EXPECT_EQ(json::to_compact_text(model_topic_state(state, c.topic, sample_now_ms)), c.want);
    }
}

TEST(ModelTopics, AnyOtherNameIsNull) {
    const ModelState state = show_collection();
    for (const char* topic : {"Scenes", "scenes ", "", "stream", "quillet_audio"}) {
        EXPECT_TRUE(model_topic_state(state, topic, sample_now_ms).is_null()) << topic;
    }
    for (std::string_view topic : model_topic_names) {
        EXPECT_TRUE(model_topic_state(state, topic, sample_now_ms).is_object()) << topic;
    }
}

TEST(ModelTopics, TwoBuildsOfOneSnapshotAreEqual) {
    const ModelState state = show_collection();
    for (std::string_view topic : model_topic_names) {
        EXPECT_EQ(json::to_compact_text(model_topic_state(state, topic, sample_now_ms)),
                  json::to_compact_text(model_topic_state(state, topic, sample_now_ms)))
            << topic;
    }
}

PropertyBag timer_props(std::string_view mode, int64_t duration_ms, std::string_view zero_text,
                        std::optional<TimerState> run) {
    PropertyBag props;
    props.values["timer_mode"] = Value(PropertyText{std::string(mode)});
    props.values["timer_duration_ms"] = Value(duration_ms);
    props.values["timer_zero_text"] = Value(PropertyText{std::string(zero_text)});
    EXPECT_TRUE(store_timer_state(props, run));
    return props;
}

TEST(TimerState, ReadsTheClockWithoutArithmeticForTheClient) {
    constexpr int64_t now = sample_now_ms;
    const struct {
        const char* what;
        PropertyBag props;
        const char* want;
    } cases[] = {
        {"a countdown never started", timer_props("countdown", 90000, "", std::nullopt),
         R"({"duration_ms":90000,"ends_at_ms":null,"finished":false,"mode":"countdown","running":false,"started_at_ms":null,"text":"1:30","value_ms":90000})"},
        {"a countdown with 1200 ms left reads two seconds",
         timer_props("countdown", 90000, "", TimerState{true, now + 1200, 0}),
         R"({"duration_ms":90000,"ends_at_ms":1700000001200,"finished":false,"mode":"countdown","running":true,"started_at_ms":null,"text":"0:02","value_ms":1200})"},
        {"a countdown five seconds past its end",
         timer_props("countdown", 90000, "Live!", TimerState{true, now - 5000, 0}),
         R"({"duration_ms":90000,"ends_at_ms":null,"finished":true,"mode":"countdown","running":false,"started_at_ms":null,"text":"Live!","value_ms":0})"},
        {"a countdown of no length never started", timer_props("countdown", 0, "", std::nullopt),
         R"({"duration_ms":0,"ends_at_ms":null,"finished":true,"mode":"countdown","running":false,"started_at_ms":null,"text":"0:00","value_ms":0})"},
        {"a stopwatch running for 61.9 s rounds down",
         timer_props("count_up", 90000, "", TimerState{true, now - 61900, 0}),
         R"({"duration_ms":90000,"ends_at_ms":null,"finished":false,"mode":"count_up","running":true,"started_at_ms":1699999938100,"text":"1:01","value_ms":61900})"},
        {"a paused stopwatch holds its value",
         timer_props("count_up", 90000, "", TimerState{false, 5, 4000}),
         R"({"duration_ms":90000,"ends_at_ms":null,"finished":false,"mode":"count_up","running":false,"started_at_ms":null,"text":"0:04","value_ms":4000})"},
        {"a start far in the past saturates",
         timer_props("count_up", 90000, "",
                     TimerState{true, std::numeric_limits<int64_t>::min(), 0}),
         R"({"duration_ms":90000,"ends_at_ms":null,"finished":false,"mode":"count_up","running":true,"started_at_ms":-9223372036854775808,"text":"10000:00:00","value_ms":36000000000})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::to_compact_text(timer_state_json(c.props, now)), c.want) << c.what;
    }
}

PropertyBag wall_props(double drift_speed, double push_in, Drift drift) {
    PropertyBag props;
    props.values["drift_speed"] = Value(drift_speed);
    props.values["push_in"] = Value(push_in);
    WallState state;
    state.drift = drift;
    props.values["wall_state"] = Value(PropertyOpaque{write_wall_state(state)});
    return props;
}

TEST(ClipWallState, AWallEasesToAStopForEightHundredMillisecondsAfterAPause) {
    constexpr int64_t now = sample_now_ms;
    const struct {
        const char* what;
        PropertyBag props;
        bool moving;
    } cases[] = {
        {"still wall running", wall_props(0, 0, Drift{false, 0, 0}), false},
        {"drifting", wall_props(36, 0, Drift{false, 0, 0}), true},
        {"pushing in only", wall_props(0, 0.1, Drift{false, 0, 0}), true},
        {"paused 300 ms ago", wall_props(36, 0, Drift{true, 0, now - 300}), true},
        {"paused 900 ms ago", wall_props(36, 0, Drift{true, 0, now - 900}), false},
        {"paused at an unknown moment", wall_props(36, 0, Drift{true, 0, 0}), false},
        {"still wall paused a moment ago", wall_props(0, 0, Drift{true, 0, now - 10}), false},
    };
    for (const auto& c : cases) {
        const json::Value state = clip_wall_state_json(c.props, now);
        const json::Value* moving = state.if_object()->find("moving") != state.if_object()->end()
                                        ? &state.if_object()->find("moving")->second
                                        : nullptr;
        ASSERT_NE(moving, nullptr);
        EXPECT_EQ(*moving->if_bool(), c.moving) << c.what;
    }
}

}  // namespace
}  // namespace tandra::control
