#include "chat/kick/kick_live_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "chat/chat_bus.h"
#include "chat/kick/kick_sign_in.h"
#include "chat/kick/kick_stream_info.h"
#include "chat/workers/tests/api_stand_in.h"
#include "json/text_reader.h"
#include "testing/python_stand_in.h"
#include "testing/poll_until.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;
using tandra::testing::PythonStandIn;
namespace ends = kick_session_ends;

constexpr const char* ws_host = "ws.example.com";

// Tandra Connect's events relay and the Pusher service, one process for the program.
PythonStandIn& kick_ws() {
    static PythonStandIn server(TANDRA_KICK_TESTS_DIR "/kick_ws_stand_in.py",
                                std::filesystem::temp_directory_path() /
                                    ("tandra-kick-ws-test-" + std::to_string(getpid())),
                                ws_host);
    return server;
}

// The browser coming back: one request to the local port, and the answer's status line.
std::string browser_visit(uint16_t port, const std::string& target) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
        (void)!write(socket, request.data(), request.size());
        char buffer[4096];
        for (ssize_t got; (got = read(socket, buffer, sizeof buffer)) > 0;) {
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(socket);
    return answer.substr(0, answer.find("\r\n"));
}

// The value of a query member of an address.
std::string query_value(const std::string& address, const std::string& name) {
    const size_t at = address.find("&" + name + "=");
    if (at == std::string::npos) {
        return {};
    }
    const size_t start = at + name.size() + 2;
    return address.substr(start, address.find('&', start) - start);
}

// The API stand-in plays Kick's API ("/api"), its web site ("/web") and Tandra Connect
// ("/connect").
class KickLive : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { api_ = new testing::ApiStandIn(); }
    static void TearDownTestSuite() {
        delete api_;
        api_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(api_->port(), 0);
        ASSERT_NE(kick_ws().port(), 0);
        api_->forget_requests();
        for (const char* name : {"ws.log", "push-events.txt", "push-pusher.txt", "close-events"}) {
            std::filesystem::remove(kick_ws().folder() / name);
        }
    }
    void TearDown() override {
        stop_->store(true);
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    static KickAccount account(std::function<void(const KickTokens&)> changed = {}) {
        KickAccount made;
        made.api_base = api_->origin() + "/api/";
        made.connect_base = api_->origin() + "/connect";
        made.road = api_->road();
        made.access_token = "old";
        made.refresh_token = "r1";
        made.tokens_changed = std::move(changed);
        return made;
    }
    static KickLiveSettings settings() {
        KickLiveSettings made;
        net::WsOptions options;
        options.resolve = {kick_ws().resolve_entry(ws_host)};
        options.ca_file = kick_ws().cert();
        const std::string origin =
            std::string("wss://") + ws_host + ":" + std::to_string(kick_ws().port());
        made.events.address = origin + "/kick/events";
        made.events.options = options;
        made.chat.web_base = api_->origin() + "/web";
        made.chat.road = api_->road();
        made.chat.realtime_base_override = origin + "/{cluster}";
        made.chat.options = options;
        return made;
    }
    // "open<TAB>path" and "recv<TAB>path<TAB>text" lines of the WebSocket peers.
    static std::vector<std::string> ws_log() { return kick_ws().lines("ws.log"); }
    static bool ws_log_has(const std::string& line) {
        return poll_until([&] {
            const auto lines = ws_log();
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    std::vector<std::string> bus_lines() const {
        std::vector<std::string> lines;
        for (const ChatEvent& event : bus_->history_snapshot().events) {
            lines.push_back(
                event.native_id.value_or("") + ":" + event.text +
                (std::holds_alternative<chat_states::Live>(event.state) ? "" : " (removed)"));
        }
        return lines;
    }

    static inline testing::ApiStandIn* api_ = nullptr;
    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    StopFlag stop_ = make_stop_flag();
    std::thread worker_;
};

TEST_F(KickLive, AnswersBecomeTextsAndARefusedTokenIsRenewedOnceThroughTandraConnect) {
    std::vector<KickTokens> stored;
    auto client = std::make_shared<KickLiveClient>(
        account([&](const KickTokens& tokens) { stored.push_back(tokens); }), settings());
    api_->set_routes(R"({"GET /api/x": [401, "{}"],
        "POST /connect/kick/refresh": [200, "{\"access_token\":\"new\",\"expires_in\":\"3600\"}"]})");
    auto refused = client->kick_api_json("GET", "/x", std::nullopt);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().signed_out);  // the resend is refused too
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (KickTokens{"new", "r1", 3600, ""}));
    EXPECT_EQ(client->kick_access_token(), "new");
    std::vector<std::string> sent;
    for (const auto& request : api_->requests()) {
        sent.push_back(request.method + " " + request.path + " " +
                       (request.path == "/api/x" ? testing::seen_header(request, "authorization")
                                                 : request.body));
    }
    EXPECT_EQ(sent,
              (std::vector<std::string>{"GET /api/x Bearer old",
                                        R"(POST /connect/kick/refresh {"refresh_token":"r1"})",
                                        "GET /api/x Bearer new"}));

    const struct {
        const char* answer;
        const char* text;
    } statuses[] = {
        {R"([403, "{\"message\":\"No\"}"])", "Kick didn't allow that (No)"},
        {R"([403, ""])", "Kick didn't allow that"},
        {R"([429, "{}"])", "Kick asked to slow down; try again in a moment"},
        {R"([500, "oops"])", "Kick said 500"},
        {R"([404, "{\"error\":\"\",\"message\":\"gone\"}"])", "Kick said 404: gone"},
    };
    for (const auto& c : statuses) {
        api_->set_routes(std::string(R"({"POST /api/x": )") + c.answer + "}");
        auto answer = client->kick_api_json("POST", "/x", std::nullopt);
        ASSERT_FALSE(answer.has_value()) << c.answer;
        EXPECT_EQ(answer.error().text, c.text);
        EXPECT_FALSE(answer.error().signed_out);
    }
    api_->set_routes(R"({"POST /api/x": [204, ""]})");
    auto empty = client->kick_api_json("POST", "/x", std::nullopt);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->is_null());

    api_->set_routes(R"({"GET /api/x": [401, "{}"], "POST /connect/kick/refresh": [400, "{}"]})");
    auto signed_out = client->kick_api_json("GET", "/x", std::nullopt);
    ASSERT_FALSE(signed_out.has_value());
    EXPECT_TRUE(signed_out.error().signed_out);
    EXPECT_EQ(signed_out.error().text, kick_signed_out_text);
}

TEST_F(KickLive, TandraConnectsTokenAnswersAreSortedIntoTheirFailures) {
    const struct {
        const char* answer;
        const char* result;  // the access token, or the user's text
    } cases[] = {
        {R"([200, "{\"access_token\":\"a\",\"refresh_token\":\"r\"}"])", "a"},
        {R"([200, "{\"access_token\":\"\"}"])",
         "Couldn't reach Tandra Connect: Kick's answer had no access token"},
        {R"([400, "{\"error_description\":\"bad code\"}"])",
         "Kick didn't accept the sign-in (bad code). Sign in with Kick again."},
        {R"([401, ""])",
         "Kick didn't accept the sign-in (Kick said 401). Sign in with Kick again."},
        {R"([503, "{}"])", "Kick sign-in isn't set up yet. Try again later."},
        {R"([402, "{\"message\":\"pay\"}"])", "Couldn't reach Tandra Connect: 402: pay"},
        {R"([502, ""])", "Couldn't reach Tandra Connect: it answered 502"},
    };
    for (const auto& c : cases) {
        api_->set_routes(std::string(R"({"POST /connect/kick/token": )") + c.answer + "}");
        auto tokens = exchange_kick_code(api_->origin() + "/connect/", "c", "v",
                                         "http://localhost:51743/kick/callback", api_->road());
        EXPECT_EQ(tokens ? tokens->access_token : kick_sign_in_error_text(tokens.error()),
                  c.result);
    }
    EXPECT_EQ(
        api_->requests().at(0).body,
        R"({"code":"c","code_verifier":"v","redirect_uri":"http://localhost:51743/kick/callback"})");
    for (const char* expires : {R"(-1)", R"(1.5)", R"("")", R"("+")", R"("-5")", R"("1a")"}) {
        auto read = read_kick_tokens(
            json::parse_json_value(std::string(R"({"access_token":"a","expires_in":)") + expires +
                                   "}")
                .value());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->expires_in, std::nullopt) << expires;
    }
}

TEST_F(KickLive, OnlyMissingSubscriptionsAreAskedForAndRefusalsAreTold) {
    auto client = std::make_shared<KickLiveClient>(account(), settings());
    client->set_broadcaster(5);
    std::string held = R"({"event":"chat.message.sent","version":1,"broadcaster_user_id":9},)";
    for (const char* name : {"chat.message.sent", "channel.followed", "channel.subscription.new",
                             "channel.subscription.renewal", "channel.subscription.gifts",
                             "channel.reward.redemption.updated", "livestream.status.updated",
                             "livestream.metadata.updated", "moderation.banned"}) {
        held += std::string(R"({"event":")") + name + R"(","version":)" +
                (std::string(name) == "moderation.banned" ? "2" : "1") + "},";
    }
    held.pop_back();
    std::string escaped;
    for (const char c : held) {
        escaped += c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    api_->set_routes(R"({"GET /api/public/v1/events/subscriptions": [200, "{\"data\":[)" + escaped +
                     R"(]}"], "POST /api/public/v1/events/subscriptions": [200,
        "{\"data\":[{\"name\":\"kicks.gifted\",\"error\":\"not allowed\"},{\"name\":\"moderation.banned\"}]}"]})");
    const KickStep step = client->ensure_kick_event_subscriptions();
    EXPECT_EQ(step.kind, KickStepKind::retry);
    EXPECT_EQ(step.text, "Kick didn't subscribe to kicks.gifted: not allowed");
    std::vector<std::string> posted;
    for (const auto& request : api_->requests()) {
        if (request.method == "POST") {
            posted.push_back(request.body);
        }
    }
    EXPECT_EQ(posted, std::vector<std::string>{
                          R"({"events":[{"name":"moderation.banned","version":1},)"
                          R"({"name":"kicks.gifted","version":1}],"method":"webhook"})"});
}

TEST_F(KickLive, TheEventsFeedResumesAfterTheLastEventAndDropsRepeats) {
    auto client = std::make_shared<KickLiveClient>(account(), settings());
    api_->set_routes(
        R"({"GET /api/public/v1/users": [200, "{\"data\":[{\"user_id\":5,\"name\":\"Chan\"}]}"]})");
    std::mutex titles_lock;
    std::vector<std::string> titles;
    client->set_metadata_listener(
        [&](const std::string& title, const std::optional<KickCategory>&) {
            std::lock_guard hold(titles_lock);
            titles.push_back(title);
        });
    RecentEventIds seen;
    std::optional<std::string> cursor;
    std::vector<KickSessionEnd> ended;
    std::mutex ended_lock;
    const auto run = [&](std::string token) {
        KickSessionEnd end =
            client->run_kick_events_session(token, "chan", *bus_, seen, cursor, stop_);
        std::lock_guard hold(ended_lock);
        ended.push_back(std::move(end));
    };
    const auto connections_ended = [&](size_t count) {
        return poll_until([&] {
            std::lock_guard hold(ended_lock);
            return ended.size() >= count;
        });
    };
    const std::string message =
        R"({"type":"event","id":"e1","event":"chat.message.sent","at":"2024-03-01T10:00:00Z",)"
        R"("payload":{"message_id":"m1","content":"hello","sender":{"username":"fan"}}})";
    worker_ = std::thread(run, "tok");
    ASSERT_TRUE(ws_log_has("recv\t/kick/events\t{\"token\":\"tok\"}"));
    kick_ws().put(
        "push-events.txt",
        R"({"type":"ready","broadcaster":5})"
        "\n" +
            message + "\n" + message + "\n" +
            R"({"type":"event","id":"e2","event":"livestream.metadata.updated","payload":{"metadata":{"title":"New"}}})"
            "\n"
            R"({"type":"lagged"})"
            "\n");
    ASSERT_TRUE(connections_ended(1));
    worker_.join();
    EXPECT_EQ(cursor, "e2");
    const auto states = bus_->connections_snapshot();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0].second, Connection(connections::Live{}));
    EXPECT_EQ(bus_->channels_snapshot().at(0).second, "Chan");

    // The next connection resumes after e2; e1 again is a repeat, the refused token ends it.
    worker_ = std::thread(run, "tok2");
    ASSERT_TRUE(ws_log_has("recv\t/kick/events\t{\"after\":\"e2\",\"token\":\"tok2\"}"));
    kick_ws().put("push-events.txt", message + "\n" +
                                         R"({"type":"error","error":"HTTP 401 Unauthorized token"})"
                                         "\n");
    ASSERT_TRUE(connections_ended(2));
    worker_.join();

    // A closed connection is lost, with whether it was ready.
    worker_ = std::thread(run, "tok3");
    ASSERT_TRUE(ws_log_has("recv\t/kick/events\t{\"after\":\"e2\",\"token\":\"tok3\"}"));
    kick_ws().put("push-events.txt", R"({"type":"error"})"
                                     "\n");
    ASSERT_TRUE(connections_ended(3));
    worker_.join();

    std::lock_guard hold(ended_lock);
    EXPECT_TRUE(std::holds_alternative<ends::ReconnectNow>(ended[0]));
    EXPECT_TRUE(std::holds_alternative<ends::Unauthorized>(ended[1]));
    ASSERT_TRUE(std::holds_alternative<ends::Failed>(ended[2]));
    EXPECT_EQ(std::get<ends::Failed>(ended[2]).text, "Tandra Connect turned the feed down");
    EXPECT_FALSE(std::get<ends::Failed>(ended[2]).restart);
    EXPECT_EQ(bus_lines(), std::vector<std::string>{"m1:hello"});
    std::lock_guard titles_hold(titles_lock);
    EXPECT_EQ(titles, std::vector<std::string>{"New"});
}

TEST_F(KickLive, TheRealtimeFeedSubscribesToTheChatroomAndMarksBansAndDeletions) {
    api_->set_routes(R"({"POST /web/api/v1/realtime/connection": [200,
        "{\"data\":{\"connections\":[{\"provider\":\"other\",\"credentials\":{\"app_key\":\"x\",\"cluster\":\"y\"}},{\"provider\":\"pusher\",\"credentials\":{\"app_key\":\"key-1\",\"cluster\":\"mt1\"}}]}}"]})");
    for (const char* id : {"m1", "m2", "m3"}) {
        ChatEvent event;
        event.platform = ChatPlatform::kick;
        event.channel = "chan";
        event.native_id = id;
        event.text = id;
        event.author = ChatAuthor{};
        event.author->id = std::string(id) == "m3" ? "42" : "7";
        bus_->publish_chat_event(std::move(event));
    }
    std::optional<std::expected<void, std::string>> ended;
    std::mutex ended_lock;
    const KickLiveSettings live = settings();
    worker_ = std::thread([&] {
        auto end = run_kick_chat_connection(123, "chan", *bus_, stop_, live.chat);
        std::lock_guard hold(ended_lock);
        ended = std::move(end);
    });
    const std::string path = "/mt1/app/key-1?protocol=7&client=js&version=8.4.0&flash=false";
    ASSERT_TRUE(ws_log_has("recv\t" + path +
                           "\t{\"data\":{\"auth\":\"\",\"channel\":\"chatrooms.123.v2\"},"
                           "\"event\":\"pusher:subscribe\"}"));
    kick_ws().put(
        "push-pusher.txt",
        R"({"event":"App\\Events\\UserBannedEvent","data":"{\"user\":{\"id\":42},\"banned_by\":{\"username\":\"\",\"slug\":\"mod-slug\"}}"})"
        "\n"
        R"({"event":"App\\Events\\MessageDeletedEvent","data":{"message":{"id":"m1"}}})"
        "\n"
        R"({"event":"pusher:ping","data":{}})"
        "\n");
    ASSERT_TRUE(ws_log_has("recv\t" + path + "\t{\"data\":{},\"event\":\"pusher:pong\"}"));
    EXPECT_EQ(bus_lines(),
              (std::vector<std::string>{"m1:m1 (removed)", "m2:m2", "m3:m3 (removed)"}));
    stop_->store(true);
    worker_.join();
    std::lock_guard hold(ended_lock);
    ASSERT_TRUE(ended.has_value());
    EXPECT_TRUE(ended->has_value());  // ended by the stop flag
    const auto requests = api_->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(testing::seen_header(requests[0], "x-app-platform"), "web");
}

TEST_F(KickLive, ChatroomLookupsStoreTheBadgeArtAndStreamKeysAreRead) {
    api_->set_routes(R"({"GET /web/api/v2/channels/MyChannel": [200,
        "{\"user_id\":\"70\",\"chatroom\":{\"id\":0},\"subscriber_badges\":[{\"months\":12,\"badge_image\":{\"src\":\"c\"}},{\"months\":1,\"badge_image\":{\"src\":\"a\"}},{\"badge_image\":{\"src\":\"x\"}},{\"months\":6,\"badge_image\":{\"src\":\"b\"}}]}"],
        "GET /web/api/v2/channels/other": [201, "{\"user_id\":71,\"chatroom\":{\"id\":5}}"],
        "GET /api/public/v1/channels": [200, "{\"data\":[{\"stream\":{\"url\":\"rtmps://in\",\"key\":\"sk\"}}]}"]})");
    EXPECT_EQ(find_kick_chatroom(api_->origin() + "/web", api_->road(), "My Channel!"), 0u);
    EXPECT_EQ(find_kick_chatroom(api_->origin() + "/web", api_->road(), "other"), std::nullopt);
    EXPECT_EQ(find_kick_chatroom(api_->origin() + "/web", api_->road(), "!!"), std::nullopt);
    // Kept fewest months first: a subscriber of 7 months gets the 6-month art.
    const std::pair<uint64_t, const char*> pictures[] = {{0, "a"}, {1, "a"}, {7, "b"}, {40, "c"}};
    for (const auto& [months, picture] : pictures) {
        EXPECT_EQ(kick_badge_art().picture_for("70", months), picture) << months;
    }
    EXPECT_EQ(kick_badge_art().picture_for("71", 1), std::nullopt);  // a 201 stores nothing
    const auto seen = api_->requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].path, "/web/api/v2/channels/MyChannel");
    EXPECT_EQ(testing::seen_header(seen[0], "user-agent"), "Mozilla/5.0 (Tandra Studio)");

    EXPECT_EQ(read_kick_stream_key(api_->origin() + "/api//", api_->road(), "tok"),
              (KickStreamKey{"rtmps://in", "sk"}));
    api_->set_routes(R"({"GET /api/public/v1/channels": [401, "{\"message\":\"expired\"}"]})");
    EXPECT_EQ(read_kick_stream_key(api_->origin() + "/api", api_->road(), "tok").error(),
              "Kick said 401: expired");
}

TEST_F(KickLive, ASignedInChatRunsBothFeedsAndStopsWithinItsBound) {
    api_->set_routes(R"({
        "GET /api/public/v1/users": [200, "{\"data\":[{\"user_id\":5,\"name\":\"Chan\"}]}"],
        "GET /api/public/v1/events/subscriptions": [200, "{\"data\":[]}"],
        "POST /api/public/v1/events/subscriptions": [200, "{\"data\":[]}"],
        "GET /api/public/v1/channels": [200, "{\"data\":[{\"slug\":\"chan-slug\"}]}"],
        "GET /web/api/v2/channels/chan-slug": [200, "{\"user_id\":5,\"chatroom\":{\"id\":9}}"]})");
    KickChatStart start;
    start.channel = "chan";
    start.account = account();
    start.settings = settings();
    std::mutex emotes_lock;
    std::vector<std::string> emote_channels;
    start.settings.emote_sets = [&](const std::string& channel, const std::string& owner) {
        std::lock_guard hold(emotes_lock);
        emote_channels.push_back(channel + "/" + owner);
    };
    KickChatHandle chat = start_signed_in_kick_chat(std::move(start), bus_);
    ASSERT_TRUE(ws_log_has("recv\t/kick/events\t{\"token\":\"old\"}"));
    kick_ws().put(
        "push-events.txt",
        R"({"type":"ready","broadcaster":5})"
        "\n"
        R"({"type":"event","id":"e1","event":"chat.message.sent","payload":{"message_id":"m1","content":"hi","sender":{"user_id":42,"username":"fan"}}})"
        "\n");
    // No realtime credentials from the web site: the built-in ones.
    const std::string pusher =
        "/us2/app/eb1d5f283081a78b932c?protocol=7&client=js&version=8.4.0&flash=false";
    ASSERT_TRUE(ws_log_has("recv\t" + pusher +
                           "\t{\"data\":{\"auth\":\"\",\"channel\":\"chatrooms.9.v2\"},"
                           "\"event\":\"pusher:subscribe\"}"));
    ASSERT_TRUE(poll_until([&] { return !bus_lines().empty(); }));
    kick_ws().put("push-pusher.txt",
                  R"({"event":"App\\Events\\UserBannedEvent","data":"{\"user\":{\"id\":\"42\"}}"})"
                  "\n");
    ASSERT_TRUE(
        poll_until([&] { return bus_lines() == std::vector<std::string>{"m1:hi (removed)"}; }));
    EXPECT_EQ(bus_->connections_snapshot().at(0).second, Connection(connections::Live{}));
    EXPECT_TRUE(stop_kick_chat(chat, std::chrono::seconds(20)));
    std::lock_guard hold(emotes_lock);
    EXPECT_EQ(emote_channels, std::vector<std::string>{"chan/5"});
}

TEST_F(KickLive, TheBrowserSignInChecksTheStateAndTandraConnectExchangesTheCode) {
    auto listeners = open_loopback_listeners(0);
    ASSERT_TRUE(listeners.has_value()) << listeners.error();
    EXPECT_EQ(open_loopback_listeners(listeners->port()).error(),
              "Port " + std::to_string(listeners->port()) +
                  " on this computer is busy (another Kick sign-in may still be waiting). Close "
                  "it and try again.");
    KickSignInSettings sign_in;
    sign_in.client_id = "KICKAPP";
    sign_in.authorize_address = "https://id.kick.test/oauth/authorize";
    sign_in.connect_base = api_->origin() + "/connect";
    sign_in.road = api_->road();
    // A health answer saying yes counts whatever its status.
    api_->set_routes(R"({"GET /connect/health": [500, "{\"kick\":{\"sign_in\":true}}"],
        "POST /connect/kick/token": [200, "{\"access_token\":\"a\",\"refresh_token\":\"r\",\"scope\":\"user:read\"}"]})");
    std::string opened;
    std::vector<std::string> visits;
    std::thread browser;
    const BrowserOpener open = [&](const std::string& address) -> std::expected<void, std::string> {
        opened = address;
        browser = std::thread([&, state = query_value(address, "state"), port = listeners->port()] {
            visits.push_back(browser_visit(port, "/kick/callback?code=abc&state=forged"));
            visits.push_back(browser_visit(port, "/kick/callback?code=abc&state=" + state));
        });
        return {};
    };
    std::atomic<bool> cancel{false};
    auto tokens = run_kick_sign_in(*listeners, kick_redirect_address, sign_in, open, cancel);
    browser.join();
    ASSERT_TRUE(tokens.has_value()) << tokens.error();
    EXPECT_EQ(tokens->access_token, "a");
    EXPECT_EQ(visits, (std::vector<std::string>{"HTTP/1.1 400 Bad Request", "HTTP/1.1 200 OK"}));
    EXPECT_TRUE(opened.starts_with(
        "https://id.kick.test/oauth/authorize?response_type=code&client_id=KICKAPP&redirect_uri="
        "http%3A%2F%2Flocalhost%3A51743%2Fkick%2Fcallback&scope=user%3Aread%20channel%3Aread%20"))
        << opened;
    EXPECT_NE(opened.find("&code_challenge_method=S256&state="), std::string::npos);
    const auto seen = api_->requests();
    ASSERT_FALSE(seen.empty());
    auto exchange = json::parse_json_value(seen.back().body);
    ASSERT_TRUE(exchange.has_value());
    EXPECT_EQ(*exchange->find("code")->if_string(), "abc");
    EXPECT_EQ(exchange->find("code_verifier")->if_string()->size(), 43u);
    EXPECT_EQ(*exchange->find("redirect_uri")->if_string(), kick_redirect_address);

    const std::pair<const char*, const char*> health[] = {
        {R"([200, "{\"kick\":{\"sign_in\":false}}"])",
         "Kick sign-in isn't set up yet. Try again later."},
        {R"([200, "{\"kick\":{\"sign_in\":\"yes\"}}"])",
         "Couldn't reach Tandra Connect: it answered 200"},
    };
    for (const auto& [answer, text] : health) {
        api_->set_routes(std::string(R"({"GET /connect/health": )") + answer + "}");
        const BrowserOpener never = [](const std::string&) -> std::expected<void, std::string> {
            ADD_FAILURE() << "the browser was opened";
            return {};
        };
        EXPECT_EQ(
            run_kick_sign_in(*listeners, kick_redirect_address, sign_in, never, cancel).error(),
            text);
    }
}

TEST_F(KickLive, TheOwnChannelIsReadAndItsStreamInfoChangedWithTagNotices) {
    auto client = std::make_shared<KickLiveClient>(account(), settings());
    api_->set_routes(R"({"GET /api/public/v1/channels": [200,
        "{\"data\":[{\"slug\":\"chan\",\"stream_title\":\"Hi\",\"category\":{\"id\":3,\"name\":\"IRL\"},\"custom_tags\":[\"a\",2],\"stream\":{\"is_live\":true,\"viewer_count\":8}}]}"],
        "GET /api/public/v1/categories?q=just%20chat": [200, "{\"data\":[{\"id\":1,\"name\":\"Just Chatting\",\"thumbnail\":\"t\"},{\"id\":\"2\",\"name\":\"x\"}]}"],
        "GET /web/emotes/chan": [404, "{\"message\":\"none\"}"],
        "PATCH /api/public/v1/channels": [200, "{}"]})");
    auto info = read_kick_channel_info(*client);
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(*info, (KickChannelInfo{"chan", "Hi", KickCategory{3, "IRL", ""}, {"a"}, true, 8}));
    EXPECT_TRUE(refresh_kick_live_state(*client, *bus_).live);
    EXPECT_EQ(bus_->viewer_counts_snapshot().size(), 1u);
    EXPECT_EQ(search_kick_categories(*client, " just chat "),
              (std::vector<KickCategory>{{1, "Just Chatting", "t"}}));
    auto emotes = fetch_own_kick_channel_emotes(*client, api_->origin() + "/web", api_->road());
    ASSERT_TRUE(emotes.has_value()) << emotes.error();
    EXPECT_TRUE(emotes->empty());  // a refusal that is JSON but no list: no emotes

    api_->forget_requests();
    EXPECT_TRUE(search_kick_categories(*client, "  ")->empty());
    std::vector<std::string> tags = {" one ", "ONE", ""};
    for (int i = 2; i <= 12; ++i) {
        tags.push_back("t" + std::to_string(i));
    }
    auto notices = update_kick_stream_info(*client, "  New  ", 5, tags);
    ASSERT_TRUE(notices.has_value()) << notices.error();
    EXPECT_EQ(*notices,
              (std::vector<std::string>{"tag 't11' left out: Kick takes 10 tags at most",
                                        "tag 't12' left out: Kick takes 10 tags at most"}));
    auto cleared =
        update_kick_stream_info(*client, std::nullopt, std::nullopt, std::vector<std::string>{});
    ASSERT_TRUE(cleared.has_value());
    std::vector<std::string> bodies;
    for (const auto& request : api_->requests()) {
        bodies.push_back(request.method + " " + request.body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{
                          R"(PATCH {"category_id":5,"custom_tags":["one","t2","t3","t4","t5","t6",)"
                          R"("t7","t8","t9","t10"],"stream_title":"New"})",
                          R"(PATCH {"custom_tags":[]})"}));
    for (const auto& [title, category, text] :
         {std::tuple{std::optional<std::string>("   "), std::optional<uint64_t>(),
                     "Kick needs a title"},
          std::tuple{std::optional<std::string>(), std::optional<uint64_t>(0), "Pick a category"},
          std::tuple{std::optional<std::string>(), std::optional<uint64_t>(),
                     "Nothing to change on Kick"}}) {
        EXPECT_EQ(update_kick_stream_info(*client, title, category, std::nullopt).error(), text);
    }

    api_->set_routes(R"({"GET /api/public/v1/channels": [500, ""]})");
    EXPECT_FALSE(refresh_kick_live_state(*client, *bus_).live);
    EXPECT_TRUE(bus_->viewer_counts_snapshot().empty());
}

}  // namespace
}  // namespace tandra::chat
