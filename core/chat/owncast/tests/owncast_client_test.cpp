#include "chat/owncast/owncast_client.h"

#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "json/write.h"
#include "chat/web/web_utilities.h"
#include "tests/owncast_stand_in.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using connections::Live;
using connections::Retrying;
using connections::Stopped;

// Every connection state the bus recorded for Owncast, oldest first.
std::vector<Connection> owncast_states(const ChatBus& bus) {
    std::vector<Connection> states;
    if (auto changes = bus.changes_since(0, chat_change_log_limit)) {
        for (const ChatChange& change : changes->changes) {
            if (const auto* c = std::get_if<chat_changes::ConnectionChanged>(&change)) {
                if (c->platform == ChatPlatform::owncast) {
                    states.push_back(c->state);
                }
            }
        }
    }
    return states;
}

// The reasons of the retrying and stopped states, for failure messages.
std::string whys(const ChatBus& bus) {
    std::string all;
    for (const Connection& state : owncast_states(bus)) {
        if (const auto* retrying = std::get_if<Retrying>(&state)) {
            all += "retrying: " + retrying->why + "; ";
        } else if (const auto* stopped = std::get_if<Stopped>(&state)) {
            all += "stopped: " + stopped->why + "; ";
        }
    }
    return all;
}

bool reached(const ChatBus& bus, const Connection& state) {
    return poll_until([&] {
        const auto states = owncast_states(bus);
        return std::find(states.begin(), states.end(), state) != states.end();
    });
}

class OwncastClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(owncast_stand_in().port(), 0);
        reset_owncast_stand_in();
    }
    OwncastConfig config() {
        OwncastConfig c;
        c.server = owncast_origin();
        c.channel = "my owncast";
        c.save_reader_token = [this](const std::string& token) {
            std::lock_guard lock(saved_lock_);
            saved_.push_back(token);
        };
        c.timing.retry_unit = 20ms;
        return c;
    }
    std::vector<std::string> saved() {
        std::lock_guard lock(saved_lock_);
        return saved_;
    }
    std::vector<std::string> socket_tokens() {
        std::vector<std::string> tokens;
        for (const json::Value& entry : owncast_log("sockets.log")) {
            tokens.push_back(member(entry, "token"));
        }
        return tokens;
    }

    std::shared_ptr<ChatBus> bus_ = std::make_shared<ChatBus>();
    std::mutex saved_lock_;
    std::vector<std::string> saved_;
};

TEST_F(OwncastClientTest, RegistersAChatUserThenPublishesWhatTheServerSays) {
    OwncastClient client = start_owncast_client(config(), bus_);
    ASSERT_TRUE(reached(*bus_, Live{}));
    const auto requests = owncast_log("requests.log");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(member(requests[0], "path"), "/api/chat/register");
    EXPECT_EQ(member(requests[0], "body"), R"({"displayName":"Tandra Studio"})");
    EXPECT_EQ(member(requests[0], "content_type"), "application/json");
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(socket_tokens(), std::vector<std::string>{saved()[0]});

    // One text message with several records, a line that is not JSON and a hiding.
    owncast_stand_in().put(
        "push.txt", "{\"type\":\"CHAT\",\"id\":\"m1\",\"body\":\"first\"}\r\n"
                    "not json\n\n"
                    "{\"type\":\"CHAT\",\"id\":\"m2\",\"body\":\"second\"}\n"
                    "{\"type\":\"VISIBILITY-UPDATE\",\"visible\":false,\"ids\":[\"m1\"]}");
    ASSERT_TRUE(poll_until([&] {
        const auto events = bus_->history_snapshot().events;
        return events.size() == 2 && std::holds_alternative<chat_states::Deleted>(events[0].state);
    }));
    const auto events = bus_->history_snapshot().events;
    EXPECT_EQ(events[0].text, "first");
    EXPECT_EQ(std::get<chat_states::Deleted>(events[0].state).by, "a moderator");
    EXPECT_EQ(events[1].text, "second");
    EXPECT_EQ(events[1].channel, "my owncast");
    EXPECT_EQ(events[1].platform, ChatPlatform::owncast);
    EXPECT_EQ(owncast_states(*bus_).back(), Connection(Live{}));  // the bad line ended nothing
}

TEST_F(OwncastClientTest, QueuedTextsLeaveInOrderOneEachSendGap) {
    OwncastConfig c = config();
    c.reader_token = "stored";
    OwncastClient client = start_owncast_client(c, bus_);
    for (const char* text : {"one", "two \"quoted\"", "three"}) {
        queue_owncast_chat(client, text);  // waits in the queue until the connection is live
    }
    ASSERT_TRUE(poll_until([] { return owncast_log("received.log").size() == 3; }));
    const auto received = owncast_log("received.log");
    EXPECT_EQ(member(received[0], "text"), R"({"body":"one","type":"CHAT"})");
    EXPECT_EQ(member(received[1], "text"), R"({"body":"two \"quoted\"","type":"CHAT"})");
    EXPECT_EQ(member(received[2], "text"), R"({"body":"three","type":"CHAT"})");
    const auto at = [&](size_t i) { return std::get<double>(received[i].find("at")->data); };
    // Sent at least 0.7 s apart; arrivals may bunch a little on a loaded machine.
    EXPECT_GE(at(1) - at(0), 0.5);
    EXPECT_GE(at(2) - at(1), 0.5);
    EXPECT_TRUE(saved().empty());  // the stored token was used, nobody registered
    EXPECT_EQ(socket_tokens(), std::vector<std::string>{"stored"});
}

TEST_F(OwncastClientTest, ARefusedReaderTokenIsReplacedAtOnce) {
    owncast_stand_in().put("refused", "old\n");
    OwncastConfig c = config();
    c.reader_token = "old";
    c.timing.retry_unit = 10min;  // any retry wait would hang the test
    OwncastClient client = start_owncast_client(c, bus_);
    ASSERT_TRUE(poll_until([&] { return socket_tokens().size() == 1; }));
    ASSERT_EQ(saved().size(), 1u);
    EXPECT_EQ(socket_tokens(), std::vector<std::string>{saved()[0]});
    EXPECT_TRUE(reached(*bus_, Live{}));
}

TEST_F(OwncastClientTest, ARefusedAccessTokenStopsAndStoppingDuringTheWaitIsQuick) {
    owncast_stand_in().put("refused", "admin\n");
    OwncastConfig c = config();
    c.access_token = "admin";
    OwncastClient client = start_owncast_client(c, bus_);
    ASSERT_TRUE(reached(*bus_, Stopped{std::string(owncast_token_refused)}));
    const auto before = std::chrono::steady_clock::now();
    stop_owncast_client(client);  // inside its 30 s wait
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    EXPECT_TRUE(owncast_log("received.log").empty());
    for (const json::Value& request : owncast_log("requests.log")) {
        EXPECT_NE(member(request, "path"), "/api/chat/register");
    }
}

TEST_F(OwncastClientTest, StoppingDuringARegistrationDoesNotWaitForTheServer) {
    owncast_stand_in().put("register-hold", "");
    OwncastConfig c = config();
    c.timing.register_time_limit = 300s;  // a stop that waited for the request would hang here
    OwncastClient client = start_owncast_client(c, bus_);
    ASSERT_TRUE(poll_until([] { return !owncast_log("requests.log").empty(); }));
    const auto before = std::chrono::steady_clock::now();
    stop_owncast_client(client);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 60s);
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(owncast_log("sockets.log").empty());
    for (const Connection& state : owncast_states(*bus_)) {
        EXPECT_FALSE(std::holds_alternative<Retrying>(state)) << whys(*bus_);  // a stop, no failure
    }
}

TEST_F(OwncastClientTest, AClientMovedOntoARunningOneStopsTheOldWorker) {
    OwncastClient client = start_owncast_client(config(), bus_);
    ASSERT_TRUE(reached(*bus_, Live{}));
    OwncastConfig other = config();
    other.reader_token = "second";
    client = start_owncast_client(other, bus_);  // the first worker is joined, not dropped
    EXPECT_TRUE(poll_until([&] { return socket_tokens().size() == 2; }));
    EXPECT_EQ(socket_tokens().back(), "second");
    EXPECT_TRUE(client.has_worker());
}

TEST_F(OwncastClientTest, AClosedConnectionIsRetriedAndComesBack) {
    OwncastClient client = start_owncast_client(config(), bus_);
    ASSERT_TRUE(poll_until([] { return owncast_log("sockets.log").size() == 1; }));
    owncast_stand_in().put("close", "");
    EXPECT_TRUE(reached(*bus_, Retrying{std::string(owncast_closed)})) << whys(*bus_);
    EXPECT_TRUE(poll_until([] { return owncast_log("sockets.log").size() == 2; }));
    EXPECT_EQ(saved().size(), 1u);  // the reader token registered first still serves
}

TEST_F(OwncastClientTest, FailedRegistrationsAreRetriedAndStoreNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"([500, "oops"])", ""},  // the JSON reader's own text
        {R"([200, "{\"token\":1}"])", std::string(owncast_not_registered)},
        {R"([200, "[\"accessToken\"]"])", std::string(owncast_not_registered)},
    };
    for (const auto& [answer, why] : cases) {
        reset_owncast_stand_in();
        owncast_stand_in().put("register.json", answer);
        auto bus = std::make_shared<ChatBus>();
        OwncastClient client = start_owncast_client(config(), bus);
        EXPECT_TRUE(poll_until([&] {
            for (const Connection& state : owncast_states(*bus)) {
                if (const auto* retrying = std::get_if<Retrying>(&state)) {
                    return why.empty() ? !retrying->why.empty() : retrying->why == why;
                }
            }
            return false;
        })) << answer;
        EXPECT_TRUE(saved().empty()) << answer;
        EXPECT_TRUE(owncast_log("sockets.log").empty()) << answer;
    }
}

TEST_F(OwncastClientTest, ASilentServerIsPingedThenLeft) {
    owncast_stand_in().put("no-pongs", "");
    OwncastConfig c = config();
    c.reader_token = "r";
    c.timing.ping_after = 300ms;
    c.timing.quiet_after = 1500ms;
    OwncastClient client = start_owncast_client(c, bus_);
    ASSERT_TRUE(reached(*bus_, Retrying{std::string(owncast_quiet)}));
    EXPECT_FALSE(owncast_log("pings.log").empty());
}

TEST(OwncastAddresses, SocketAddresses) {
    EXPECT_EQ(owncast_socket_address("https://oc.example.com", "abc"),
              "wss://oc.example.com/ws?accessToken=abc");
    EXPECT_EQ(owncast_socket_address("http://oc.example.com:8080/", "a b+c"),
              "ws://oc.example.com:8080/ws?accessToken=a%20b%2Bc");
}

TEST(OwncastAddresses, RetryWaitsGrowToThirtySeconds) {
    std::vector<int> waits;
    for (int wait = 1; waits.size() < 8; wait = next_retry_delay(wait)) {
        waits.push_back(wait);
    }
    EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 30, 30, 30}));
}

}  // namespace
}  // namespace tandra::chat
