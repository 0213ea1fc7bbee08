// The chat entries through the C interface, over the process's chat bus and credential slots in
// memory: platform chats refused without their sign-in, the dock's snapshot and changes after a
// replayed file, test alerts and sample events, and the simulated chat's worker, the emote
// fetches and the stream-info poll joined by the close of the last open core.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "answers/emote_answers.h"
#include "automation/stream_info/stream_info_watchers.h"
#include "base/thread.h"
#include "tests/c_interface_support.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra {
namespace {

using ffi_testing::take;


bool simulation_runs() {
    for (const std::string& name : ffi_testing::core_threads()) {
        if (name == "tandra-chat-sim") {
            return true;
        }
    }
    return false;
}

// A joined thread leaves the process's task list a moment after the join returns (the kernel
// wakes the joiner before it lets the task go), so its going is waited for.
bool simulation_ended() {
    return poll_until([] { return !simulation_runs(); });
}

json::Value answer_json(char* answer) {
    auto value = json::parse_json_value(take(answer));
    return value ? std::move(*value) : json::Value();
}

uint64_t seq_of(const json::Value& answer) {
    const json::Value* seq = answer.find("seq");
    const auto* number = seq != nullptr ? std::get_if<uint64_t>(&seq->data) : nullptr;
    return number != nullptr ? *number : 0;
}

// The texts of the rows in a snapshot, oldest first.
std::vector<std::string> row_texts(const json::Value& snapshot) {
    std::vector<std::string> texts;
    for (const json::Value& row : *snapshot.find("rows")->if_array()) {
        texts.push_back(*row.find("text")->if_string());
    }
    return texts;
}

class ChatEntries : public ::testing::Test {
  protected:
    ChatEntries() {
        core = core_open(nullptr, nullptr);
        EXPECT_NE(core, nullptr);
    }
    ~ChatEntries() override {
        if (core != nullptr) {
            core_close(core);
        }
    }

    ffi_testing::ScopedEnv memory{"TANDRA_ACCOUNT_STORE", "memory"};
    TandraCore* core = nullptr;
};

TEST_F(ChatEntries, PlatformChatsNeedTheirSignInAndAUsableAddress) {
    EXPECT_EQ(take(core_kick_connect("dest-1", "{}")), "Sign in with Kick first");
    EXPECT_EQ(take(core_twitch_connect("dest-1", "{}")), "Sign in with Twitch first");
    EXPECT_EQ(take(core_youtube_connect(nullptr, nullptr)), "Sign in with YouTube first");
    EXPECT_EQ(take(core_rumble_connect("dest-1", "{}")),
              "No Live Stream API URL kept for this Rumble destination");
    EXPECT_EQ(take(core_owncast_connect("dest-1", "owncast.example", "{}")),
              "Owncast's web address starts with https:// (or http:// on your own network)");

    // One token of two is no sign-in.
    ASSERT_EQ(take(core_credential_slot_set("dest-1", "kick-access", "token")), "(null)");
    EXPECT_EQ(take(core_kick_connect("dest-1", "{}")), "Sign in with Kick first");
    ASSERT_EQ(take(core_credential_slot_set("dest-1", "rumble-api",
                                            "https://rumble.com/-livestream-api/x?id=1")),
              "(null)");
    EXPECT_EQ(take(core_rumble_connect("dest-1", "{}")),
              "That isn't a Rumble Live Stream API URL (it starts with "
              "https://rumble.com/-livestream-api/)");
    EXPECT_EQ(take(core_kick_sign_in("dest-1")),
              R"({"error":"Kick sign-in isn't available in this build yet"})");
    core_kick_sign_in_cancel();
    // Closing what is not open is nothing.
    core_kick_disconnect("dest-1");
    core_owncast_disconnect(nullptr);
}

// The key check opens the owner's Rumble chat with its kept address, and what the chat then
// polls arrives under the channel name the check gave; a missing or unusable key is refused.
TEST_F(ChatEntries, RumbleKeyCheckPollsTheKeptAddressUnderTheGivenChannel) {
    EXPECT_EQ(take(core_rumble_check_key("key-owner", "sample-den")),
              "No Live Stream API URL kept for this Rumble destination");
    ASSERT_EQ(take(core_credential_slot_set("key-owner", "rumble-api",
                                            "https://rumble.com/-livestream-api/get-data?id=7")),
              "(null)");
    EXPECT_EQ(take(core_rumble_check_key("key-owner", "sample-den")),
              "That isn't a Rumble Live Stream API URL (it starts with "
              "https://rumble.com/-livestream-api/)");

    testing::PythonStandIn rumble(TANDRA_CHAT_API_STAND_IN,
                                  testing::fresh_test_folder("rumble-key"), "rumble.com");
    ASSERT_NE(rumble.port(), 0);
    const std::string port = std::to_string(rumble.port());
    ffi_testing::ScopedEnv hooks{"TANDRA_TEST_HOOKS", "1"};
    ffi_testing::ScopedEnv authority{"TANDRA_TEST_CA_FILE", rumble.cert().c_str()};
    ffi_testing::ScopedEnv aimed{"TANDRA_TEST_RUMBLE_PORT", port.c_str()};
    // The chat shows only what arrives after its first poll.
    const auto answer = [&](std::string_view messages) {
        json::Object routes;
        routes["GET /-livestream-api/get-data?key=SECRET"] = json::Value(json::Array{
            json::Value(200),
            json::Value(R"({"username":"Owner","livestreams":[{"is_live":true,)"
                        R"("created_on":"2024-05-01T10:00:00+00:00","chat":{"recent_rants":[],)"
                        R"("recent_messages":[)" + std::string(messages) + "]}}]}")});
        rumble.put("routes.json", json::to_compact_text(json::Value(std::move(routes))));
    };
    const std::string before =
        R"({"username":"early","created_on":"2024-05-01T10:01:00+00:00","text":"before"})";
    answer(before);
    ASSERT_EQ(take(core_credential_slot_set("key-owner", "rumble-api",
                                            "https://rumble.com/-livestream-api/get-data?key=SECRET")),
              "(null)");

    EXPECT_EQ(take(core_rumble_check_key("key-owner", "sample-den")), "(null)");
    ASSERT_TRUE(poll_until([&] { return !rumble.lines("requests.log").empty(); }))
        << rumble.text("stderr.log");
    answer(before +
           R"(,{"username":"cat","created_on":"2024-05-01T10:02:00+00:00","text":"checked key"})");
    const auto channel_of_checked_row = [] {
        const json::Value snapshot = answer_json(core_chat_snapshot());
        for (const json::Value& row : *snapshot.find("rows")->if_array()) {
            if (*row.find("text") == json::Value("checked key")) {
                return *row.find("channel")->if_string();
            }
        }
        return std::string();
    };
    ASSERT_TRUE(poll_until([&] { return !channel_of_checked_row().empty(); }))
        << rumble.text("requests.log") << rumble.text("stderr.log");
    EXPECT_EQ(channel_of_checked_row(), "sample-den");
    core_rumble_disconnect("key-owner");
}

// The ids the stream information lists as signed in.
std::vector<std::string> signed_in_platforms() {
    const json::Value listed = answer_json(core_stream_info_request("platforms", ""));
    std::vector<std::string> ids;
    for (const json::Value& entry : listed.if_array() ? *listed.if_array() : json::Array{}) {
        if (*entry.find("signed_in") == json::Value(true)) {
            ids.push_back(*entry.find("id")->if_string());
        }
    }
    return ids;
}

TEST_F(ChatEntries, AnOpenChatReachesTheStreamInfoTableAndTheEmotePicker) {
    const auto listed = [](std::string_view id) {
        const std::vector<std::string> ids = signed_in_platforms();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    const auto owncast_notes = [] {
        const json::Value tab =
            answer_json(core_emote_picker_request(R"({"op":"load","platform":"owncast"})"));
        return json::to_compact_text(*tab.find("notes"));
    };
    EXPECT_FALSE(listed("owncast"));
    EXPECT_EQ(owncast_notes(), R"(["Owncast isn't connected"])");

    // An Owncast server that takes no connection: the chat keeps retrying, and the picker's
    // request reaches the server and says why it failed.
    ASSERT_EQ(take(core_credential_slot_set("dest-9", "owncast-token", "token")), "(null)");
    ASSERT_EQ(take(core_owncast_connect("dest-9", "http://127.0.0.1:9", "{}")), "(null)");
    EXPECT_TRUE(listed("owncast"));
    EXPECT_TRUE(owncast_notes().starts_with(R"(["Owncast: )")) << owncast_notes();

    core_owncast_disconnect("dest-9");
    EXPECT_FALSE(listed("owncast"));
    EXPECT_EQ(owncast_notes(), R"(["Owncast isn't connected"])");
}

TEST_F(ChatEntries, SendingPinningAndModeratingSayWhatIsNotConnected) {
    EXPECT_EQ(take(core_chat_send("kick", "   ", nullptr)), "Type something to send");
    EXPECT_EQ(take(core_chat_send("rumble", "hi", nullptr)), "rumble chat isn't connected");
    EXPECT_EQ(take(core_chat_send("twitch", "hi", "not json")), "Twitch chat isn't connected");
    EXPECT_EQ(take(core_chat_send(nullptr, "hi", nullptr)), "Orbisk chat isn't connected");
    EXPECT_EQ(take(core_chat_pin("twitch", nullptr)), "twitch isn't connected yet");
    EXPECT_EQ(take(core_chat_pin("orbisk", "{\"not\":\"an event\"}")),
              "can't read that message");
    EXPECT_EQ(take(core_chat_moderate("Kick", "ban", "{}")), "Kick isn't connected yet");
    EXPECT_EQ(take(core_chat_moderate(nullptr, nullptr, nullptr)), " isn't connected yet");
    EXPECT_EQ(take(core_chat_moderate("youtube", "ban", "{\"login\":\"x\"}")),
              "YouTube isn't connected");
    EXPECT_EQ(take(core_chat_tools("not json")), R"({"error":"unknown op "})");
    EXPECT_EQ(take(core_chat_tools(R"({"op":"reach","targets":["kick"],"emotes":[]})")),
              R"({"reach":[]})");
}

TEST_F(ChatEntries, AReplayedFileReachesTheSnapshotAndTheChanges) {
    const uint64_t before = seq_of(answer_json(core_chat_snapshot()));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("chat-replay-" + std::to_string(getpid()));
    {
        std::ofstream out(file, std::ios::binary);
        out << R"({"eid":0,"platform":"twitch","channel":"replayed","native_id":"m-1","ts":1,)"
               R"("kind":"message","parts":[],"text":"hello from the file","flags":)"
               R"({"first_message":false,"highlighted":false,"edited":false,"own":false},)"
               R"("state":{"t":"live"},"meta":null})"
            << "\r\n\n   \r\n"
            << R"({"connection":{"platform":"twitch","state":{"t":"live"}}})" << "\n"
            << R"({"pin":{"native_id":"m-1","author":"a","text":"t","pinned_by":"b","expires_at":0}})"
            << "\n"
            << "not json at all\n"
            << R"({"connection":{"platform":"twitch"}})";
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::filesystem::remove(file);
    EXPECT_EQ(core_chat_inject(whole.str().c_str()), 3);
    EXPECT_EQ(core_chat_inject(nullptr), 0);

    const json::Value changes = answer_json(core_chat_changes(static_cast<int64_t>(before)));
    ASSERT_NE(changes.find("deltas"), nullptr) << json::to_compact_text(changes);
    std::vector<std::string> kinds;
    for (const json::Value& delta : *changes.find("deltas")->if_array()) {
        kinds.push_back(*delta.find("t")->if_string());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"row", "connection", "pinned"}));

    // The replayed message shown on stream, then taken off again.
    const json::Value row = answer_json(core_chat_snapshot()).find("rows")->if_array()->back();
    EXPECT_EQ(take(core_chat_show_on_stream(json::to_compact_text(row).c_str())), "(null)");
    EXPECT_EQ(*answer_json(core_chat_snapshot()).find("featured")->find("text"),
              json::Value("hello from the file"));
    EXPECT_EQ(take(core_chat_show_on_stream("{}")), "can't read that message");
    EXPECT_EQ(take(core_chat_show_on_stream(nullptr)), "(null)");
    EXPECT_TRUE(answer_json(core_chat_snapshot()).find("featured")->is_null());

    const json::Value snapshot = answer_json(core_chat_snapshot());
    EXPECT_EQ(row_texts(snapshot).back(), "hello from the file");
    // The replayed Twitch state among whatever other tests left on the process's bus.
    const json::Array& connections = *snapshot.find("connections")->if_array();
    const auto twitch = std::find_if(connections.begin(), connections.end(), [](const json::Value& entry) {
        return *entry.find("platform") == json::Value("twitch");
    });
    ASSERT_NE(twitch, connections.end());
    EXPECT_EQ(json::to_compact_text(*twitch), R"({"platform":"twitch","state":{"t":"live"}})");
    EXPECT_EQ(json::to_compact_text(*snapshot.find("pinned")),
              R"({"orbisk":{"author":"a","expires_at":0,"native_id":"m-1","pinned_by":"b","text":"t"}})");
    // Nothing newer: no deltas, the same number.
    EXPECT_EQ(json::to_compact_text(answer_json(core_chat_changes(static_cast<int64_t>(seq_of(snapshot))))),
              R"({"deltas":[],"seq":)" + std::to_string(seq_of(snapshot)) + "}");
}

TEST_F(ChatEntries, ReplayedServiceLinesGoThroughTheServiceReaders) {
    const std::string lines =
        R"({"orbisk_live":"channel.raid","data":{"fromUsername":"ann","viewers":12}})"
        "\n"
        R"({"orbisk_event":"newMessage","data":{"id":"s-1","message":"hey from the service","username":"u"}})"
        "\n"
        R"({"orbisk_live":"channel.unknown","data":{}})"
        "\n"
        R"({"emote_preview":{"platform":"nowhere"}})";
    EXPECT_EQ(core_chat_inject(lines.c_str()), 2);
    const std::vector<std::string> texts = row_texts(answer_json(core_chat_snapshot()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "hey from the service"), texts.end());
}

TEST_F(ChatEntries, TestAlertsWalkTheirKindAndPreviewsPickBySampleNumber) {
    ASSERT_EQ(core_send_test_alert("raid"), 1);
    const json::Value snapshot = answer_json(core_chat_snapshot());
    const json::Value& raid = snapshot.find("rows")->if_array()->back();
    EXPECT_EQ(*raid.find("kind")->if_string(), "raid");
    EXPECT_EQ(*raid.find("author")->find("display")->if_string(), "Harbor Lights");
    EXPECT_EQ(*raid.find("amount")->find("display")->if_string(), "25 viewers");
    EXPECT_EQ(core_send_test_alert("resub"), 0);
    EXPECT_EQ(core_send_test_alert("Message"), 0);

    const json::Value support = answer_json(core_chat_sample_event("support", 3));
    EXPECT_EQ(*support.find("author")->find("display")->if_string(), "Echo Rover");
    EXPECT_EQ(*support.find("amount")->find("display")->if_string(), "1,000 Glints");
    EXPECT_EQ(take(core_chat_sample_event("gift", 0)), "(null)");
    const json::Value message = answer_json(core_chat_sample_event(nullptr, 31));
    EXPECT_EQ(*message.find("text")->if_string(), "hi chat! just got here");
}

bool thread_runs(const char* name) {
    const std::vector<std::string> names = ffi_testing::core_threads();
    return std::ranges::find(names, os_thread_name(name)) != names.end();
}

TEST_F(ChatEntries, TheLastCloseEndsTheProcessChatThreadsAndTheNextOpenStartsThemAgain) {
    set_stream_info_poll_period(std::chrono::hours(1));  // the poll never asks a platform here
    for (int round = 1; round <= 2; ++round) {
        if (core == nullptr) {
            core = core_open(nullptr, nullptr);
            ASSERT_NE(core, nullptr) << round;
        }
        // A fetch too slow for its answer, that takes a while more to end once stopped.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::vector<std::function<json::Value(std::stop_token)>> fetches;
        fetches.push_back([ended](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ended->store(true);
            return json::Value("stopped");
        });
        fetches.push_back([round](std::stop_token) { return json::Value(round); });
        // The wait is the slow fetch's alone: the quick one answers within it on any machine.
        const std::vector<json::Value> results =
            run_emote_fetches(std::move(fetches), std::chrono::seconds(2), json::Value());
        EXPECT_TRUE(results[0].is_null()) << round;
        EXPECT_EQ(results[1], json::Value(round)) << round;
        set_stream_info_live(true);
        EXPECT_TRUE(poll_until([] { return thread_runs("tandra-stream-info"); })) << round;
        core_chat_simulate(60, 30.0F);
        EXPECT_TRUE(poll_until(simulation_runs)) << round;

        core_close(std::exchange(core, nullptr));
        EXPECT_TRUE(ended->load()) << round << ": the close waited for the fetch";
        set_stream_info_live(false);
        EXPECT_TRUE(poll_until([] {
            return !thread_runs("tandra-stream-info") && !thread_runs("tandra-emote-fetch") &&
                   !simulation_runs();
        })) << round;
    }
}

TEST_F(ChatEntries, TheSimulatedChatRunsUntilTheLastOpenCoreCloses) {
    const uint64_t before = seq_of(answer_json(core_chat_snapshot()));
    core_chat_simulate(60, 30.0F);
    ASSERT_TRUE(poll_until([&] {
        const json::Value changes = answer_json(core_chat_changes(static_cast<int64_t>(before)));
        const json::Value* deltas = changes.find("deltas");
        return deltas != nullptr && !deltas->if_array()->empty();
    }));
    EXPECT_TRUE(simulation_runs());

    // A second core shares the chat: closing the first keeps it going.
    TandraCore* second = core_open(nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    core_close(std::exchange(core, nullptr));
    EXPECT_TRUE(simulation_runs());

    // The last close stops the worker and waits for it.
    core_close(second);
    EXPECT_TRUE(simulation_ended());
    const uint64_t after_close = seq_of(answer_json(core_chat_snapshot()));
    core_chat_simulate(60, 30.0F);  // no core: nothing starts
    EXPECT_FALSE(simulation_runs());
    EXPECT_EQ(seq_of(answer_json(core_chat_snapshot())), after_close);
}

TEST_F(ChatEntries, StoppingTheSimulationWaitsForItsWorker) {
    core_chat_simulate(60, 0.1F);  // one message, then a ten-second pause
    ASSERT_TRUE(poll_until(simulation_runs));
    core_chat_simulate(0, 5.0F);
    EXPECT_TRUE(simulation_ended());

    // Closing the core while the worker pauses wakes it and waits for it.
    core_chat_simulate(60, 0.1F);
    ASSERT_TRUE(poll_until(simulation_runs));
    core_close(std::exchange(core, nullptr));
    EXPECT_TRUE(simulation_ended());
}

}  // namespace
}  // namespace tandra
