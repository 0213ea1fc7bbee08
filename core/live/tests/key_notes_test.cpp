#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/text_reader.h"
#include "live/live_control.h"

namespace tandra::live {
namespace {

struct Heard {
    std::vector<std::string> used;
    std::vector<std::string> refused;
};

KeyNotes notes_into(Heard& heard) {
    KeyNotes notes;
    notes.used = [&heard](const std::string& id, const std::string& fingerprint) {
        heard.used.push_back(id + " " + fingerprint);
    };
    notes.refused = [&heard](const std::string& id, const std::string& fingerprint) {
        heard.refused.push_back(id + " " + fingerprint);
    };
    return notes;
}

LiveDestination destination(std::string fingerprint) {
    LiveDestination one;
    one.record.id = "dest";
    one.record.key_fingerprint = std::move(fingerprint);
    return one;
}

StreamFigures figures(std::string state, std::optional<std::string> error = std::nullopt) {
    StreamFigures f;
    f.state = std::move(state);
    f.error = std::move(error);
    return f;
}

TEST(KeyNotes, AKeyThatGoesLiveIsNotedOnce) {
    Heard heard;
    const KeyNotes notes = notes_into(heard);
    const LiveDestination one = destination("f1");
    live_health_update(notes, one, figures("starting"));
    EXPECT_TRUE(heard.used.empty());
    live_health_update(notes, one, figures("live"));
    live_health_update(notes, one, figures("live"));
    EXPECT_EQ(heard.used, std::vector<std::string>{"dest f1"});
    EXPECT_TRUE(heard.refused.empty());
}

TEST(KeyNotes, OnlyARefusalOfTheStreamNotesTheKeyAsRefused) {
    Heard heard;
    const KeyNotes notes = notes_into(heard);
    const LiveDestination other = destination("f2");
    live_health_update(notes, other, figures("refused", "the address isn't reachable"));
    EXPECT_TRUE(heard.refused.empty());
    const LiveDestination one = destination("f3");
    live_health_update(notes, one,
                       figures("refused", "the server refused the stream; check the stream key"));
    live_health_update(notes, one, figures("refused", "the server refused the stream"));
    EXPECT_EQ(heard.refused, std::vector<std::string>{"dest f3"});
    EXPECT_TRUE(heard.used.empty());
}

TEST(KeyNotes, ADestinationWithoutAKeyNotesNothing) {
    Heard heard;
    const KeyNotes notes = notes_into(heard);
    const LiveDestination keyless = destination("");
    live_health_update(notes, keyless, figures("live"));
    live_health_update(notes, keyless, figures("refused", "the server refused the stream"));
    EXPECT_TRUE(heard.used.empty());
    EXPECT_TRUE(heard.refused.empty());
    live_health_update(KeyNotes{}, destination("f4"), figures("live"));  // nobody listens
}

TEST(HandlingOrder, TheServiceFirstThenWhipThenTheRestEachInRequestOrder) {
    const auto value = [](const char* text) { return *json::parse_json_value(text); };
    const std::vector<json::Value> values{
        value(R"({"kind":"custom","id":"a"})"), value(R"({"kind":"whip","id":"b"})"),
        value(R"({"kind":"platform","id":"c"})"), value(R"({"kind":"orbisk"})"),
        value(R"({"kind":"whip","id":"d"})"), value("null")};
    std::vector<const json::Value*> requests;
    for (const json::Value& one : values) {
        requests.push_back(&one);
    }
    EXPECT_EQ(handling_order(requests), (std::vector<size_t>{3, 1, 4, 0, 2, 5}));
    EXPECT_TRUE(handling_order({}).empty());
}

}  // namespace
}  // namespace tandra::live
