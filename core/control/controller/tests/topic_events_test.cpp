// The events found by comparing a topic's previous value with its new one, and their delivery
// by publication after the topic's new state.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "control/controller/publication.h"
#include "control/controller/topic_events.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

std::string events_text(std::string_view topic, const char* previous, const char* next) {
    std::optional<json::Value> before;
    if (previous != nullptr) {
        before = json::parse_json_value(previous).value();
    }
    std::string out;
    for (const auto& [name, payload] :
         topic_change_events(topic, before, json::parse_json_value(next).value())) {
        out += name + " " + json::to_compact_text(payload) + "\n";
    }
    return out;
}

TEST(TopicChangeEvents, ComeFromTheChangesClientsWantToHear) {
    const struct {
        const char* what;
        const char* topic;
        const char* previous;
        const char* next;
        const char* want;
    } cases[] = {
        {"a first publication", "replay", nullptr, R"({"active":true})", ""},
        {"another topic", "scenes", R"({"active":false})", R"({"active":true})", ""},
        {"media starts playing, a new source is quiet", "media",
         R"({"items":{"a":{"state":"paused","item":0,"on_air":true}}})",
         R"({"items":{"a":{"state":"playing","item":0,"on_air":true,"name":"Clip","position_ms":5},"b":{"state":"playing"}}})",
         "media.changed "
         "{\"at_ms\":null,\"item\":0,\"item_name\":null,\"name\":\"Clip\",\"on_air\":true,"
         "\"position_ms\":5,\"source\":\"a\",\"state\":\"playing\",\"was\":\"paused\"}\n"},
        {"media only moves on", "media", R"({"items":{"a":{"state":"playing","position_ms":1}}})",
         R"({"items":{"a":{"state":"playing","position_ms":900,"speed":2.0}}})", ""},
        {"two media sources change, by id", "media",
         R"({"items":{"b":{"on_air":false},"a":{"item":0}}})",
         R"({"items":{"b":{"on_air":true},"a":{"item":1}}})",
         "media.changed "
         "{\"at_ms\":null,\"item\":1,\"item_name\":null,\"name\":null,\"on_air\":null,\"position_"
         "ms\":null,\"source\":\"a\",\"state\":null,\"was\":null}\n"
         "media.changed "
         "{\"at_ms\":null,\"item\":null,\"item_name\":null,\"name\":null,\"on_air\":true,"
         "\"position_ms\":null,\"source\":\"b\",\"state\":null,\"was\":null}\n"},
        {"a failed page with a new code", "web",
         R"({"items":{"p":{"state":"failed","code":"offline"}}})",
         R"({"items":{"p":{"state":"failed","code":"timed_out","url":"u"}}})",
         "web.changed "
         "{\"code\":\"timed_out\",\"message\":null,\"name\":null,\"source\":\"p\",\"state\":"
         "\"failed\",\"url\":\"u\",\"was\":\"failed\"}\n"},
        {"a loading page with a new code", "web", R"({"items":{"p":{"state":"loading","code":1}}})",
         R"({"items":{"p":{"state":"loading","code":2}}})", ""},
        {"the recording pauses", "record", R"({"recording":true,"paused":false})",
         R"({"recording":true,"paused":true,"seconds":7})", "record.paused {\"seconds\":7}\n"},
        {"the recording resumes", "record", R"({"recording":true,"paused":true})",
         R"({"recording":true,"paused":false,"seconds":8})", "record.resumed {\"seconds\":8}\n"},
        {"stopping while paused", "record", R"({"recording":true,"paused":true})",
         R"({"recording":false,"paused":false})", ""},
        {"the replay buffer starts", "replay", R"({"active":false})",
         R"({"active":true,"seconds":30,"rides":"own","last_saved_at_ms":null})",
         "replay.started {\"rides\":\"own\",\"seconds\":30}\n"},
        {"a clip is saved", "replay", R"({"active":true,"last_saved_at_ms":1})",
         R"({"active":true,"last_saved":"/v/c.mp4","last_saved_at_ms":2})",
         "replay.saved {\"at_ms\":2,\"path\":\"/v/c.mp4\"}\n"},
        {"the buffer stops with what it held", "replay",
         R"({"active":true,"buffered_seconds":30,"last_saved":"/v/c.mp4"})",
         R"({"active":false,"buffered_seconds":0})",
         "replay.stopped {\"buffered_seconds\":30.0,\"last_saved\":\"/v/c.mp4\"}\n"},
        {"a value that loses its flag", "replay", R"({"active":true})", R"({})",
         "replay.stopped {\"buffered_seconds\":0.0,\"last_saved\":null}\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(events_text(c.topic, c.previous, c.next), c.want) << c.what;
    }
}

TEST(TopicChangeEvents, GoOutAfterTheTopicsStateAndNotForAnUnchangedForcedValue) {
    ControllerShared shared;
    Receiver<ListenerMessage> listener = subscribe(shared);
    const auto value = [](const char* text) { return json::parse_json_value(text).value(); };
    publish_topic(shared, "record", value(R"({"recording":true,"paused":false})"), false);
    publish_topic(shared, "record", value(R"({"recording":true,"paused":true,"seconds":3})"),
                  false);
    publish_topic(shared, "record", value(R"({"recording":true,"paused":true,"seconds":3})"), true);
    std::vector<std::string> seen;
    while (auto message = listener.try_recv()) {
        if (const auto* state = std::get_if<TopicState>(&*message)) {
            seen.push_back("state " + state->topic);
        } else {
            const auto& event = std::get<ControllerEvent>(*message);
            seen.push_back("event " + event.client_name + " " + json::to_compact_text(event.data));
        }
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"state record", "state record",
                                        "event record.paused {\"seconds\":3}", "state record"}));
}

}  // namespace
}  // namespace tandra::control
