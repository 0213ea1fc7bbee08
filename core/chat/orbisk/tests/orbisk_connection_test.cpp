// The Orbisk chat's connection against a stand-in of the service speaking socket.io (Python's
// own server) over TLS, with the API its workers ask on the same port.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <atomic>
#include <thread>

#include "chat/chat_bus.h"
#include "chat/orbisk/orbisk_chat.h"
#include "chat/orbisk/orbisk_connection.h"
#include "json/text_reader.h"
#include "testing/python_stand_in.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;
using namespace orbisk_commands;

constexpr const char* orbisk_host = "orbisk.example.com";

json::Value json_of(std::string_view text) { return json::parse_json_value(text).value(); }

class OrbiskConnection : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new tandra::testing::PythonStandIn(
            TANDRA_ORBISK_TESTS_DIR "/orbisk_stand_in.py",
            std::filesystem::temp_directory_path() /
                ("tandra-orbisk-chat-" + std::to_string(getpid())),
            orbisk_host);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        std::filesystem::remove(server_->folder() / "id-ready");
        std::filesystem::remove(server_->folder() / "log");
    }
    static std::string base() {
        return std::string("https://") + orbisk_host + ":" + std::to_string(server_->port()) + "/";
    }
    static OrbiskConnector connector() {
        ApiRoad road;
        road.resolve = {server_->resolve_entry(orbisk_host)};
        road.ca_file = server_->cert();
        OrbiskConnector made = orbisk_connector(road);
        made.refresh_emote_index = nullptr;  // the catalogue has tests of its own
        return made;
    }
    static OrbiskCredentialsSource session(std::string token) {
        return std::make_shared<std::function<std::optional<OrbiskCredentials>()>>(
            [token] { return std::optional(OrbiskCredentials{token, "my-chan"}); });
    }
    static bool logged(const std::string& line) {
        const auto lines = server_->lines("log");
        return std::ranges::find(lines, line) != lines.end();
    }
    std::vector<std::string> texts_of(ChatEventKind kind) const {
        std::vector<std::string> texts;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            if (event.kind == kind) {
                texts.push_back(event.text);
            }
        }
        return texts;
    }
    bool has_text(ChatEventKind kind, const std::string& text) const {
        const std::vector<std::string> texts = texts_of(kind);
        return std::ranges::find(texts, text) != texts.end();
    }
    Connection state() const {
        const auto states = bus_->connections_snapshot();
        return states.empty() ? Connection{} : states.at(0).second;
    }

    static inline tandra::testing::PythonStandIn* server_ = nullptr;
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
};

TEST_F(OrbiskConnection, ReadsSendsAnswersAndDeletesThroughTheService) {
    setenv("TANDRA_DEBUG_CHAT_RAW", "", 1);  // every "/chat" event is printed, repeats too
    ::testing::internal::CaptureStderr();
    OrbiskChatHandle chat = start_orbisk_chat(base(), session("good"), bus_, connector());
    ASSERT_TRUE(chat.worker);
    send_orbisk_message(chat, "early", std::nullopt);  // before the service told the id

    ASSERT_TRUE(poll_until([&] { return state() == Connection(connections::Live{}); }));
    EXPECT_EQ(bus_->channels_snapshot().at(0).second, "my-chan");
    ASSERT_TRUE(poll_until([&] { return has_text(ChatEventKind::system, std::string(orbisk_waiting_text)); }));
    EXPECT_TRUE(poll_until([] { return logged(R"(joinChannel {"channelId": "my-chan"})"); }));

    server_->put("id-ready", "");
    EXPECT_TRUE(poll_until([&] {
        return logged(R"(sendMessage {"channelId": "chan-id", "message": "early"})");
    }));

    const json::Value hi = json_of(R"({"id": "m1", "message": "hi", "username": "bob", "userId": "u1"})");
    json::Array events;
    for (int twice = 0; twice < 2; ++twice) {
        events.push_back(json::Array{"/chat", "newMessage", hi});
    }
    events.push_back(json::Array{"/ws/events", "channel.follow", json_of(R"({"username": "fan"})")});
    events.push_back(json::Array{"/chat", "newMessage", json_of(R"({"id": "m2", "message": "last"})")});
    ASSERT_TRUE(emit_orbisk_event(chat.sender, "echoEvents",
                                  json::Value(json::Object{{"events", std::move(events)}})));
    ASSERT_TRUE(poll_until([&] { return has_text(ChatEventKind::message, "last"); }));
    EXPECT_EQ(texts_of(ChatEventKind::message), (std::vector<std::string>{"hi", "last"}));
    std::vector<std::string> printed;
    std::istringstream err(::testing::internal::GetCapturedStderr());
    for (std::string line; std::getline(err, line);) {
        if (line.starts_with("orbisk /chat ")) {
            printed.push_back(line);
        }
    }
    const std::string hi_line =
        R"(orbisk /chat newMessage: {"id":"m1","message":"hi","userId":"u1","username":"bob"})";
    EXPECT_EQ(printed, (std::vector<std::string>{hi_line, hi_line,
                                                 R"(orbisk /chat newMessage: {"id":"m2","message":"last"})"}));
    const auto history = bus_->history_snapshot().events;
    const auto follow = std::ranges::find(history, ChatEventKind::follow, &ChatEvent::kind);
    ASSERT_NE(follow, history.end());
    EXPECT_EQ(follow->author->login, "fan");

    auto answer = send_chat_command(chat.sender, "/title x", hang_limit);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, json_of(R"({"reply": "done /title x", "success": true})"));

    send_orbisk_message(chat, "refuse me", std::nullopt);
    EXPECT_TRUE(poll_until([&] { return has_text(ChatEventKind::system, "Not sent: Slow mode"); }));
    send_orbisk_message(chat, "fine", ChatReplyTo{"m1", "bob", "hi"});
    EXPECT_TRUE(poll_until([&] {
        return logged(R"(sendMessage {"channelId": "chan-id", "message": "fine", "replyTo": )"
                      R"({"messageId": "m1", "snippet": "hi", "username": "bob"}})");
    }));
    EXPECT_TRUE(send_raid_control(chat.sender, "r1", "launch"));
    queue_orbisk_message_delete(chat, "m1");
    EXPECT_TRUE(poll_until([&] {
        return logged(R"(POST /api/chat/channels/my-chan/moderate {"action":"delete","messageId":"m1"})");
    }));

    chat.stop->store(true);
    EXPECT_TRUE(chat.worker->join_for(hang_limit).has_value());
    unsetenv("TANDRA_DEBUG_CHAT_RAW");  // now that no thread reads it
    EXPECT_EQ(send_chat_command(chat.sender, "/title y", 1s).error(), orbisk_not_connected);
    EXPECT_EQ(texts_of(ChatEventKind::system),
              (std::vector<std::string>{std::string(orbisk_waiting_text), "Not sent: Slow mode"}));
}

TEST_F(OrbiskConnection, ARefusedNamespaceIsTheConnectionsFailure) {
    OrbiskChatHandle chat = start_orbisk_chat(base(), session("bad"), bus_, connector());
    ASSERT_TRUE(chat.worker);
    EXPECT_TRUE(poll_until([&] {
        return state() == Connection(connections::Retrying{"/chat: bad token"}) ||
               state() == Connection(connections::Retrying{"/ws/events: bad token"});
    }));
    chat.stop->store(true);
    EXPECT_TRUE(chat.worker->join_for(hang_limit).has_value());
}

TEST_F(OrbiskConnection, RequestsParkedOverAMinuteAreDroppedWithANotice) {
    auto [sender, receiver] = make_channel<OrbiskChatCommand>(64);
    OrbiskWorkerContext context{std::move(receiver), base(), make_stop_flag(), session("good"),
                                bus_, connector()};
    const auto start = std::chrono::steady_clock::now();
    auto now = std::make_shared<std::atomic<std::chrono::steady_clock::duration>>(0s);
    context.clock = [start, now] { return start + now->load(); };
    const StopFlag stop = context.stop;
    std::optional<std::string> ended = "running";
    std::thread connection([&] {
        ended = run_orbisk_chat(context.base, "good", "my-chan", *bus_, context);
    });
    ASSERT_TRUE(poll_until([&] { return state() == Connection(connections::Live{}); }));
    ASSERT_TRUE(sender.try_send(Say{"old", std::nullopt}));
    ASSERT_TRUE(poll_until([&] { return has_text(ChatEventKind::system, std::string(orbisk_waiting_text)); }));
    now->store(std::chrono::steady_clock::duration(60s));
    ASSERT_TRUE(sender.try_send(Say{"newer", std::nullopt}));
    auto [answer, answered] = make_channel<json::Value>(1);
    ASSERT_TRUE(sender.try_send(SendCommand{"/kept", std::move(answer)}));
    now->store(std::chrono::steady_clock::duration(60s + 1ms));
    ASSERT_TRUE(poll_until([&] { return has_text(ChatEventKind::system, std::string(orbisk_still_unknown_text)); }));
    // Only the first request expired; the others wait on.
    server_->put("id-ready", "");
    ASSERT_TRUE(poll_until([&] {
        return logged(R"(sendMessage {"channelId": "chan-id", "message": "/kept"})");
    }));
    auto reply = answered.recv_timeout(hang_limit);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, json_of(R"({"reply": "done /kept", "success": true})"));
    EXPECT_TRUE(poll_until([] {
        return logged(R"(sendMessage {"channelId": "chan-id", "message": "newer"})");
    }));
    EXPECT_FALSE(logged(R"(sendMessage {"channelId": "chan-id", "message": "old"})"));
    stop->store(true);
    connection.join();
    EXPECT_EQ(ended, std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
