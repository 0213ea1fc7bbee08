// The output, statistics, card, transition and per-source status topics, read from a file of
// cases: what the studio host answers, whether the sample collection is open, the topic and the
// topic's compact text.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/testing/fake_host.h"
#include "control/topics/output_topics.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

Uuid numbered_id(uint8_t n) {
    Uuid out;
    out.bytes[15] = n;
    return out;
}

Source output_source(uint8_t n, std::string_view name, std::string type) {
    Source s;
    s.id = numbered_id(n);
    s.name = parse_name(name).value();
    s.type_id = std::move(type);
    return s;
}

// A main canvas at 30000/1001 frames a second; the scene "Cam" on the virtual camera and in
// preview; a default transition and one saved; a web page, two media sources (one at 10 times
// speed) and a captured application.
ModelState outputs_collection() {
    ModelState state;
    Canvas main;
    main.id = numbered_id(0xc1);
    main.name = parse_name("Main").value();
    main.role = canvas_roles::Main{};
    main.fps = Rational{30000, 1001};
    state.canvases = state.canvases.set(main.id, share(main));
    Scene cam;
    cam.id = numbered_id(0x11);
    cam.name = parse_name("Cam").value();
    state.scenes = state.scenes.set(cam.id, share(cam));
    state.vcam_scene = cam.id;
    state.preview = cam.id;
    state.transition.name = "Blend";
    Transition saved;
    saved.name = "Back";
    saved.duration_ms = 250;
    saved.reverse = true;
    state.transitions = state.transitions.push_back(saved);
    const auto put = [&](Source source) {
        state.sources = state.sources.set(source.id, share(std::move(source)));
    };
    put(output_source(0x31, "Page", "tandra.browser"));
    Source fast = output_source(0x32, "Clip", "tandra.media");
    fast.props.values["speed"] = Value(10.0);
    put(fast);
    put(output_source(0x34, "Other", "tandra.media"));
    put(output_source(0x35, "Look-alike", "tandra.media2"));
    Source game = output_source(0x33, "Game", "tandra.audio_output");
    game.props.values["application"] =
        Value(PropertyOpaque{json::Object{{"executable", "C:\\Games/bin\\game.exe"}}});
    game.props.values["ignore_app_volume"] = Value(true);
    put(game);
    return state;
}

struct OutputCase {
    int line = 0;
    std::string host;
    bool open = false;
    std::string topic;
    std::string want;
};

std::vector<OutputCase> read_output_cases(const std::string& file) {
    std::ifstream in(std::string(TOPIC_CASES_FOLDER) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::vector<OutputCase> cases;
    OutputCase current;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.starts_with("host: ")) {
            current = OutputCase{number, line.substr(6), false, "", ""};
        } else if (line.starts_with("collection: ")) {
            current.open = line.substr(12) == "open";
        } else if (line.starts_with("topic: ")) {
            current.topic = line.substr(7);
        } else if (line.starts_with("want: ")) {
            current.want = line.substr(6);
            cases.push_back(current);
        }
    }
    return cases;
}

json::Value build(std::string_view topic, ControlHost& host, const ModelState* state) {
    if (topic == "stats") {
        return stats_topic_state(state, host.outputs_status());
    }
    if (topic == "gpus") {
        const HostAnswer inventory = host.graphics_card_inventory();
        return gpus_topic_state(inventory ? std::optional<json::Value>(*inventory) : std::nullopt);
    }
    if (topic == "network") {
        const HostAnswer inventory = host.network_card_inventory();
        return network_topic_state(inventory ? std::optional<json::Value>(*inventory)
                                             : std::nullopt);
    }
    if (topic == "transitions") {
        return transitions_topic_state(state, host);
    }
    if (topic == "web") {
        return web_topic_state(state, host);
    }
    if (topic == "media") {
        return media_topic_state(state, host);
    }
    if (topic == "meters") {
        return meters_topic_state(host);
    }
    if (topic == "app_volume") {
        return app_volume_topic_state(state, host);
    }
    return output_topic_state(host, host.outputs_status(), state, topic);
}

TEST(OutputTopics, BuildEachTopicFromTheHostsAnswers) {
    const std::vector<OutputCase> cases = read_output_cases("output_topics.cases");
    ASSERT_FALSE(cases.empty());
    const ModelState collection = outputs_collection();
    for (const OutputCase& c : cases) {
        SCOPED_TRACE("output_topics.cases:" + std::to_string(c.line));
        const auto host_state = json::parse_json_value(c.host);
        ASSERT_TRUE(host_state && host_state->is_object());
        testing::FakeHost host;
        for (const auto& [operation, answer] : *host_state->if_object()) {
            if (const json::Value* error =
                    answer.is_object() && answer.if_object()->contains("error!")
                        ? &answer.if_object()->find("error!")->second
                        : nullptr) {
                host.answer(operation, std::unexpected(*error->if_string()));
            } else {
                host.answer(operation, answer);
            }
        }
        const json::Value value = build(c.topic, host, c.open ? &collection : nullptr);
        std::string text = json::to_compact_text(value);
        if (c.topic == "transitions") {
            // The pack's 123 entries are checked below; the case shows the rest.
            const size_t from = text.find("\"pack\":[");
            const size_t to = text.find("],\"playing\"");
            ASSERT_TRUE(from != std::string::npos && to != std::string::npos);
            text.replace(from, to + 1 - from, "\"pack\":[...]");
        }
        EXPECT_EQ(text, c.want);
    }
}

TEST(OutputTopics, AskTheHostOnlyWhatTheTopicNeeds) {
    testing::FakeHost host;
    EXPECT_TRUE(output_topic_state(host, OutputsStatus{}, nullptr, "Stream").is_null());
    EXPECT_TRUE(host.calls().empty());
    output_topic_state(host, OutputsStatus{}, nullptr, "stream");
    EXPECT_EQ(host.count("viewer_counts"), 0U) << "an offline stream has no viewers to ask for";
    OutputsStatus live;
    live.live = json::Object{{"state", "live"}};
    output_topic_state(host, live, nullptr, "stream");
    EXPECT_EQ(host.count("viewer_counts"), 1U);
    const ModelState none;
    app_volume_topic_state(&none, host);
    EXPECT_EQ(host.count("apply_app_volume"), 0U);
    const ModelState collection = outputs_collection();
    app_volume_topic_state(&collection, host);
    ASSERT_EQ(host.count("apply_app_volume"), 1U);
    EXPECT_EQ(json::to_compact_text(json::Value(host.calls().back().arguments)),
              R"(["C:\\Games/bin\\game.exe",null,"leave"])");
}

TEST(OutputTopics, TheTransitionPackListsEveryEntryByItsWord) {
    testing::FakeHost host;
    const json::Value topic = transitions_topic_state(nullptr, host);
    const json::Value& pack = topic.if_object()->find("pack")->second;
    ASSERT_TRUE(pack.is_array());
    EXPECT_EQ(pack.if_array()->size(), 123U);
    for (const json::Value& entry : *pack.if_array()) {
        const std::string& word = *entry.if_object()->find("word")->second.if_string();
        EXPECT_TRUE(word.starts_with("pack:")) << word;
        EXPECT_NE(entry.if_object()->find("layers")->second.if_bool(), nullptr) << word;
    }
}

TEST(LiveVerdict, SaysWhetherADestinationStillCountsAsLive) {
    const struct {
        const char* status;
        LiveVerdict verdict;
        const char* health;
    } cases[] = {
        {R"({"state":"stopped"})", LiveVerdict::stopped_cleanly, R"({"state":"offline"})"},
        {R"({"state":"stopped","error":""})", LiveVerdict::stopped_cleanly,
         R"({"state":"offline"})"},
        {R"({"state":"stopped","error":"key refused"})", LiveVerdict::failed,
         R"({"delay_secs":null,"delay_starts_in":null,"dropped":null,"error":"key refused","fps":null,"frames_dropped":null,"frames_published":null,"kbps":null,"loss":null,"network":null,"network_note":null,"note":null,"protocol":null,"reconnect_attempt":null,"reconnects":0,"rtt_ms":null,"seconds":0,"send_kbps":null,"state":"error","stopping_in":null})"},
        {R"({"state":"refused"})", LiveVerdict::failed, nullptr},
        {R"({"state":"failed"})", LiveVerdict::failed, nullptr},
        {R"({"state":"Stopped"})", LiveVerdict::none, nullptr},
        {R"({"state":"reconnecting","reconnect_attempt":3,"reconnects":null,"estimate_bps":"fast","send_bps":3000500,"network":"eth0","note":7})",
         LiveVerdict::none,
         R"({"delay_secs":null,"delay_starts_in":null,"dropped":null,"error":null,"fps":null,"frames_dropped":null,"frames_published":null,"kbps":3001.0,"loss":null,"network":"eth0","network_note":null,"note":null,"protocol":null,"reconnect_attempt":3,"reconnects":null,"rtt_ms":null,"seconds":0,"send_kbps":3001.0,"state":"reconnecting","stopping_in":null})"},
        {R"({"state":5,"estimate_bps":2500000,"send_bps":3000499})", LiveVerdict::none,
         R"({"delay_secs":null,"delay_starts_in":null,"dropped":null,"error":null,"fps":null,"frames_dropped":null,"frames_published":null,"kbps":2500.0,"loss":null,"network":null,"network_note":null,"note":null,"protocol":null,"reconnect_attempt":null,"reconnects":0,"rtt_ms":null,"seconds":0,"send_kbps":3000.0,"state":"connecting","stopping_in":null})"},
        {R"([1,2])", LiveVerdict::none, nullptr},
    };
    for (const auto& c : cases) {
        const auto status = json::parse_json_value(c.status);
        ASSERT_TRUE(status) << c.status;
        EXPECT_EQ(live_status_verdict(*status), c.verdict) << c.status;
        if (c.health != nullptr) {
            EXPECT_EQ(json::to_compact_text(destination_health(&*status)), c.health) << c.status;
        }
    }
    EXPECT_EQ(json::to_compact_text(destination_health(nullptr)), R"({"state":"offline"})");
}

TEST(DestinationLiveEntry, FindsThePartOfTheStreamThatDescribesADestination) {
    const auto value = [](const char* text) { return json::parse_json_value(text).value(); };
    const json::Value stopping =
        value(R"({"state":"stopping","canvases":[{"destination_id":"b"}]})");
    const json::Value canvases = value(
        R"({"state":"live","canvases":[{"destination_id":1},{"destination_id":"a"},{"destination_id":"b"}]})");
    const json::Value null_status;
    const struct {
        const char* what;
        const json::Value* stream;
        const char* destination;
        const json::Value* want;
    } cases[] = {
        {"stopping, live", &stopping, R"({"live":true,"status_id":"b"})", &stopping},
        {"stopping, not live", &stopping, R"({"live":false,"status_id":"b"})", nullptr},
        {"its own element", &canvases, R"({"status_id":"b"})",
         &canvases.if_object()->find("canvases")->second.if_array()->at(2)},
        {"a numeric id never matches", &canvases, R"({"status_id":"1","live":true})", nullptr},
        {"no status id, live", &canvases, R"({"live":true})", &canvases},
        {"no status id, not live", &canvases, R"({})", nullptr},
        {"a status that is no object", &null_status, R"({"live":true})", &null_status},
        {"Stopping is not stopping", nullptr, R"({"live":true})", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(destination_live_entry(c.stream, value(c.destination)), c.want) << c.what;
    }
    const json::Value upper = value(R"({"state":"Stopping","canvases":[]})");
    EXPECT_EQ(destination_live_entry(&upper, value(R"({"live":true,"status_id":"b"})")), nullptr);
}

TEST(NetworkCards, AreFoundByKeyThenKeyInAnyCaseThenName) {
    const json::Value network =
        json::parse_json_value(
            R"({"cards":[{"key":"eth0","name":"Wired"},{"key":"WLAN0","name":"eth1"},{"name":"Loose"},{"key":"eth1","name":"Spare"}]})")
            .value();
    const struct {
        const char* reference;
        const char* want;
    } cases[] = {
        {"eth1", R"({"key":"eth1","name":"Spare"})"},
        {"wlan0", R"({"key":"WLAN0","name":"eth1"})"},
        {"WIRED", R"({"key":"eth0","name":"Wired"})"},
        {"ETH1", R"({"key":"eth1","name":"Spare"})"},
        {"", R"({"key":"","name":"Loose"})"},
    };
    for (const auto& c : cases) {
        const auto found = find_network_card(network, c.reference);
        ASSERT_TRUE(found) << c.reference << ": " << found.error();
        EXPECT_EQ(json::to_compact_text(*found), c.want) << c.reference;
    }
    const auto missing = find_network_card(network, "Wi-Fi");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "no network card \"Wi-Fi\" here (the cards: Wired (eth0), eth1 "
              "(WLAN0), Loose (), Spare (eth1))");
    EXPECT_EQ(find_network_card(json::Value(), "x").error(),
              "no network card \"x\" here (the cards: )");
}

}  // namespace
}  // namespace tandra::control
