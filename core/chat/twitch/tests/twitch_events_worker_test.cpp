#include "chat/twitch/twitch_events_worker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include "chat/chat_bus.h"
#include "chat/twitch/twitch_live_client.h"
#include "chat/workers/tests/api_stand_in.h"
#include "chat/web/web_utilities.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/python_stand_in.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;
using connections::Live;
using connections::Retrying;
using connections::Stopped;
using tandra::testing::PythonStandIn;

constexpr const char* host = "eventsub.example.com";
constexpr const char* signed_out = "Twitch signed Studio out. Sign in with Twitch again (Destinations).";

json::Value parsed(std::string_view text) { return json::parse_json_value(text).value(); }

PythonStandIn& eventsub() {
    static PythonStandIn server(TANDRA_TWITCH_TESTS_DIR "/eventsub_stand_in.py",
                                std::filesystem::temp_directory_path() /
                                    ("tandra-eventsub-test-" + std::to_string(getpid())),
                                host);
    return server;
}

// The Twitch client as the worker sees it, answering from what the test set.
void push(const std::string& lines) { eventsub().put("push.txt", lines); }

class FakeTwitchClient : public TwitchEventsClient {
  public:
    std::expected<TwitchIdentity, TwitchFailure> refresh_me() override {
        std::lock_guard lock(mutex_);
        ++sign_in_checks;
        return me;
    }
    Result<json::Value> get_json(const std::string& path) override {
        std::lock_guard lock(mutex_);
        if (auto found = answers.find(path); found != answers.end()) {
            return parsed(found->second);
        }
        return fail("not found");
    }
    std::expected<TwitchAnswer, TwitchFailure> call(const std::string& method,
                                                      const std::string& path,
                                                      const json::Value& body) override {
        std::lock_guard lock(mutex_);
        EXPECT_EQ(method, "POST");
        EXPECT_EQ(path, "/helix/eventsub/subscriptions");
        subscriptions.push_back(body);
        const std::string type = *body.find("type")->if_string();
        if (refuse_all || refused.contains(type)) {
            return TwitchAnswer{403, parsed(R"({"error":"Forbidden","message":"missing scope"})")};
        }
        return TwitchAnswer{static_cast<uint16_t>(type == "channel.cheer" ? 409 : 202), json::Value()};
    }
    std::string events_address() override {
        return std::string("wss://") + host + ":" + std::to_string(eventsub().port()) + "/ws";
    }
    net::WsOptions events_options() override {
        net::WsOptions options;
        options.resolve = {eventsub().resolve_entry(host)};
        options.ca_file = eventsub().cert();
        return options;
    }
    void replace_badges(TwitchBadgeMap map) override {
        std::lock_guard lock(mutex_);
        badges = std::move(map);
    }
    void ensure_channel_emote_sets(const std::string& channel, const std::string& id) override {
        std::lock_guard lock(mutex_);
        emote_channels.push_back(channel + "/" + id);
    }
    TwitchHandled handle_events_message(const json::Value& message, const std::string& channel,
                                        ChatBus& bus, RecentEventIds& seen) override {
        const std::string* id = json_text_at(message, "/metadata/message_id");
        if (id != nullptr && !remember_event_id(seen, *id)) {
            return twitch_handled::Continue{};
        }
        const std::string type = *json_text_at(message, "/metadata/message_type");
        if (type == "session_reconnect") {
            return twitch_handled::Reconnect{
                *json_text_at(message, "/payload/session/reconnect_url")};
        }
        if (type == "revocation") {
            return twitch_handled::Stop{signed_out};
        }
        if (type == "notification") {
            publish_twitch_notice(bus, channel, *json_text_at(message, "/payload/event/text"));
        }
        return twitch_handled::Continue{};
    }

    template <typename F>
    auto with(F f) {
        std::lock_guard lock(mutex_);
        return f();
    }

    std::expected<TwitchIdentity, TwitchFailure> me = TwitchIdentity{"42", "Streamer", {}};
    std::map<std::string, std::string> answers;
    std::set<std::string> refused;
    bool refuse_all = false;
    // What the worker did.
    int sign_in_checks = 0;
    std::vector<json::Value> subscriptions;
    TwitchBadgeMap badges;
    std::vector<std::string> emote_channels;

  private:
    std::mutex mutex_;
};

std::vector<Connection> twitch_states(const ChatBus& bus) {
    std::vector<Connection> states;
    if (auto changes = bus.changes_since(0, chat_change_log_limit)) {
        for (const ChatChange& change : changes->changes) {
            if (const auto* c = std::get_if<chat_changes::ConnectionChanged>(&change)) {
                if (c->platform == ChatPlatform::twitch) {
                    states.push_back(c->state);
                }
            }
        }
    }
    return states;
}

std::vector<std::string> notices(const ChatBus& bus) {
    std::vector<std::string> texts;
    for (const ChatEvent& event : bus.history_snapshot().events) {
        texts.push_back(event.text);
    }
    return texts;
}

class TwitchEventsWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(eventsub().port(), 0);
        for (const char* name : {"sockets.log", "keepalive", "push.txt", "close"}) {
            std::filesystem::remove(eventsub().folder() / name);
        }
        client_->answers = {
            {"/helix/chat/badges/global",
             R"({"data":[{"set_id":"vip","versions":[{"id":"1","title":"VIP"}]},
                         {"set_id":"subscriber","versions":[{"id":"0","title":"Global sub"}]}]})"},
            {"/helix/chat/badges?broadcaster_id=42",
             R"({"data":[{"set_id":"subscriber","versions":[{"id":"0","title":"Our sub"}]}]})"},
        };
    }
    void TearDown() override {
        stop_->store(true);
        if (worker_.joinable()) {
            worker_.join();
        }
    }
    void start(TwitchEventsTiming timing = fast()) {
        worker_ = std::thread(run_twitch_events_worker, "streamer", bus_, stop_, client_, timing);
    }
    static TwitchEventsTiming fast() {
        TwitchEventsTiming timing;
        timing.retry_unit = 20ms;
        return timing;
    }
    bool reached(const Connection& state) {
        return poll_until([&] {
            const auto states = twitch_states(*bus_);
            return std::find(states.begin(), states.end(), state) != states.end();
        });
    }
    static size_t sockets() { return eventsub().lines("sockets.log").size(); }

    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<FakeTwitchClient> client_ = std::make_shared<FakeTwitchClient>();
    std::thread worker_;
};

TEST_F(TwitchEventsWorkerTest, SubscribesWithTheSessionGoesLiveAndHandsOnMessages) {
    client_->refused = {"channel.follow", "channel.ban"};
    start();
    ASSERT_TRUE(reached(Live{}));
    client_->with([&] {
        ASSERT_EQ(client_->subscriptions.size(), twitch_event_subscriptions.size());
        EXPECT_EQ(json::to_compact_text(client_->subscriptions[0]),
                  R"({"condition":{"broadcaster_user_id":"42","user_id":"42"},)"
                  R"("transport":{"method":"websocket","session_id":"S)" +
                      std::to_string(sockets()) + R"("},"type":"channel.chat.message","version":"1"})");
        EXPECT_EQ(*client_->subscriptions[11].find("condition"),
                  parsed(R"({"from_broadcaster_user_id":"42"})"));
        // The channel's badge replaces the global one of the same set and version.
        EXPECT_EQ(client_->badges.at({"subscriber", "0"}).title, "Our sub");
        EXPECT_EQ(client_->badges.at({"vip", "1"}).title, "VIP");
        EXPECT_EQ(client_->emote_channels, std::vector<std::string>{"streamer/42"});
    });
    EXPECT_EQ(bus_->channels_snapshot().front().second, "Streamer");
    // One notice names the refusals (the 409 answer counts as accepted).
    EXPECT_EQ(notices(*bus_), std::vector<std::string>{
                                  "Twitch didn't allow these events: channel.follow (missing "
                                  "scope); channel.ban (missing scope)"});

    push(R"({"metadata":{"message_id":"n1","message_type":"notification"},"payload":{"event":{"text":"hello"}}})"
         "\n"
         R"({"metadata":{"message_id":"n1","message_type":"notification"},"payload":{"event":{"text":"hello"}}})"
         "\nnot json\n"
         R"({"metadata":{"message_id":"n2","message_type":"notification"},"payload":{"event":{"text":"again"}}})");
    ASSERT_TRUE(poll_until([&] { return notices(*bus_).size() == 3; }));
    EXPECT_EQ(notices(*bus_)[1], "hello");
    EXPECT_EQ(notices(*bus_)[2], "again");
}

TEST_F(TwitchEventsWorkerTest, EveryRefusedSubscriptionMeansRetrying) {
    client_->refuse_all = true;
    start();
    EXPECT_TRUE(reached(Retrying{
        "Twitch didn't accept any event subscription: channel.chat.message (missing scope)"}));
    EXPECT_TRUE(notices(*bus_).empty());
}

TEST_F(TwitchEventsWorkerTest, ASignInTwitchRefusedStopsAndStoppingThenIsQuick) {
    client_->me = std::unexpected(TwitchFailure{signed_out, true});
    start();
    ASSERT_TRUE(reached(Stopped{signed_out}));
    const auto before = std::chrono::steady_clock::now();
    stop_->store(true);
    worker_.join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_EQ(client_->with([&] { return client_->sign_in_checks; }), 1);  // no second attempt
    EXPECT_EQ(sockets(), 0u);
}

TEST_F(TwitchEventsWorkerTest, ConnectionsThatEndAreOpenedAgain) {
    struct Case {
        std::string name;
        std::function<void()> end;
        Connection state;
    };
    const std::vector<Case> cases = {
        {"closed with a code", [] { eventsub().put("close", "4003 go away"); },
         Retrying{"Twitch closed the events connection (4003: go away)"}},
        {"quiet past the keep-alive", [] {}, Retrying{std::string(twitch_quiet)}},
        {"revoked",
         [] { push(R"({"metadata":{"message_id":"r","message_type":"revocation"}})"); },
         Stopped{signed_out}},
    };
    for (const Case& c : cases) {
        SetUp();
        bus_ = std::make_shared<ChatBus>();
        stop_ = std::make_shared<std::atomic<bool>>(false);
        TwitchEventsTiming timing = fast();
        timing.signed_out_wait = 20ms;
        if (c.name.starts_with("quiet")) {
            eventsub().put("keepalive", "0");  // raised to 1 s: quiet after 3 s
        }
        start(timing);
        ASSERT_TRUE(reached(Live{})) << c.name;
        c.end();
        EXPECT_TRUE(reached(c.state)) << c.name;
        EXPECT_TRUE(poll_until([] { return sockets() >= 2; })) << c.name;
        TearDown();
    }
}

TEST_F(TwitchEventsWorkerTest, MovingToANewAddressKeepsTheSubscriptions) {
    start();
    ASSERT_TRUE(reached(Live{}));
    const std::string moved = std::string("wss://") + host + ":" +
                              std::to_string(eventsub().port()) + "/ws?moved=1";
    push(R"({"metadata":{"message_id":"m","message_type":"session_reconnect"},"payload":{"session":{"reconnect_url":")" +
         moved + R"("}}})");
    ASSERT_TRUE(poll_until([] { return sockets() == 2; }));
    EXPECT_EQ(eventsub().lines("sockets.log").back(), "/ws?moved=1");
    // Messages on the new connection are handled; nothing was subscribed again.
    push(R"({"metadata":{"message_id":"after","message_type":"notification"},"payload":{"event":{"text":"moved"}}})");
    ASSERT_TRUE(poll_until([&] { return !notices(*bus_).empty(); }));
    EXPECT_EQ(notices(*bus_), std::vector<std::string>{"moved"});
    EXPECT_EQ(client_->with([&] { return client_->subscriptions.size(); }),
              twitch_event_subscriptions.size());
    // The move is no new attempt: no retry, and the state stays live.
    for (const Connection& state : twitch_states(*bus_)) {
        EXPECT_FALSE(std::holds_alternative<Retrying>(state) || std::holds_alternative<Stopped>(state));
    }
    EXPECT_EQ(twitch_states(*bus_).back(), Connection(Live{}));
    EXPECT_EQ(client_->with([&] { return client_->sign_in_checks; }), 1);
}

// A signed-in chat over the real HTTPS client against stand-ins of Twitch's API host (the token
// check, the badge lists, the subscriptions) and of its EventSub service.
TEST_F(TwitchEventsWorkerTest, ASignedInChatPutsNotificationsOnTheBusOnceUntilTheSignInIsRevoked) {
    testing::ApiStandIn api;
    ASSERT_NE(api.port(), 0);
    api.set_routes(R"({
        "GET /id/oauth2/validate": [200, "{\"user_id\":\"42\",\"login\":\"streamer\",\"scopes\":[]}"],
        "GET /api/helix/chat/badges/global": [200, "{\"data\":[{\"set_id\":\"vip\",\"versions\":[{\"id\":\"1\",\"title\":\"VIP\",\"image_url_2x\":\"https://b/vip\"}]}]}"],
        "GET /api/helix/chat/badges?broadcaster_id=42": [200, "{\"data\":[]}"],
        "POST /api/helix/eventsub/subscriptions": [202, "{}"]})");
    TwitchChatStart start;
    start.channel = "streamer";
    start.hosts = {api.origin() + "/api", api.origin() + "/id", api.road()};
    start.eventsub_address = client_->events_address();
    start.events_options = client_->events_options();
    start.client_id = "clientid";
    start.tokens = {"access", "refresh", {}, {}};
    TwitchChatHandle chat = start_signed_in_twitch_chat(start, bus_, fast());
    std::mutex updates_lock;
    std::vector<std::string> updates;
    set_twitch_on_update(chat, [&](const TwitchChannelUpdate& update) {
        std::lock_guard hold(updates_lock);
        updates.push_back(update.title + "|" + update.category_name);
    });
    ASSERT_TRUE(reached(Live{}));

    const std::string message = R"({"metadata":{"message_id":"n1","message_type":"notification",)"
        R"("message_timestamp":"2024-03-01T10:00:00Z"},"payload":{"subscription":{"type":)"
        R"("channel.chat.message"},"event":{"broadcaster_user_id":"42","chatter_user_id":"7",)"
        R"("chatter_user_login":"fan","message_id":"m1","badges":[{"set_id":"vip","id":"1"}],)"
        R"("message":{"text":"hello","fragments":[{"type":"text","text":"hello"}]}}}})";
    const std::string update = R"({"metadata":{"message_id":"n2","message_type":"notification"},)"
        R"("payload":{"subscription":{"type":"channel.update"},"event":{"title":"New",)"
        R"("category_name":"Art"}}})";
    push(message + "\n" + message + "\n" + update + "\n" + update + "\n");
    ASSERT_TRUE(poll_until([&] {
        std::lock_guard hold(updates_lock);
        return !updates.empty();
    }));
    push(R"({"metadata":{"message_id":"n3","message_type":"revocation"},"payload":{"subscription":)"
         R"({"type":"channel.chat.message","status":"authorization_revoked"}}})");
    ASSERT_TRUE(reached(Stopped{signed_out}));

    std::vector<std::string> seen;
    for (const ChatEvent& event : bus_->history_snapshot().events) {
        seen.push_back(event.native_id.value_or("") + ":" + event.text);
        if (event.native_id == "m1") {
            ASSERT_TRUE(event.author.has_value());
            EXPECT_TRUE(event.author->roles.vip);
            ASSERT_EQ(event.author->badges.size(), 1u);
            EXPECT_EQ(event.author->badges[0].image, "https://b/vip");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "m1:hello", "n2:Twitch: New · Art",
                        ":Twitch stopped sending channel.chat.message (authorization revoked)"}));
    std::lock_guard hold(updates_lock);
    EXPECT_EQ(updates, std::vector<std::string>{"New|Art"});
}

}  // namespace
}  // namespace tandra::chat
