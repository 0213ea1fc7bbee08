#include "chat/socketio/sio_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "json/text_reader.h"
#include "testing/python_stand_in.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;
using testing::PythonStandIn;

json::Value json_of(std::string_view text) { return json::parse_json_value(text).value(); }

class SioClientTest : public ::testing::Test {
  protected:
    // Started by the first test that needs it, so that a stand-in that cannot start fails it.
    void SetUp() override {
        if (server_ == nullptr) {
            server_ = new PythonStandIn(TANDRA_SIO_TESTS_DIR "/sio_stand_in.py",
                                        std::filesystem::temp_directory_path() /
                                            ("tandra-sio-test-" + std::to_string(getpid())));
        }
        ASSERT_NE(server_->port(), 0);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static std::string base(const std::string& path = "") {
        return "http://127.0.0.1:" + std::to_string(server_->port()) + path;
    }
    // Reads until a packet other than a heartbeat comes, or the client fails.
    static std::expected<SioPacket, SioError> next_packet(SioClient& client) {
        const auto deadline = std::chrono::steady_clock::now() + hang_limit;
        while (std::chrono::steady_clock::now() < deadline) {
            auto got = sio_read(client);
            if (!got) {
                return std::unexpected(got.error());
            }
            if (*got && !std::holds_alternative<sio::Ping>(**got)) {
                return std::move(**got);
            }
        }
        return sio::Unknown{};
    }
    static inline PythonStandIn* server_ = nullptr;
};

TEST_F(SioClientTest, JoinsANamespaceEmitsWithAnAcknowledgementAndHearsEvents) {
    auto client = sio_connect(base("///"));
    ASSERT_TRUE(client) << client.error().text();
    EXPECT_EQ(client->liveness, 2000ms);  // the stand-in's 1 s interval and 1 s time-out

    ASSERT_TRUE(sio_send_text(*client, sio_connect_text("/chat", json_of(R"({"token":"good"})"))));
    EXPECT_EQ(next_packet(*client), SioPacket(sio::Connect{"/chat"}));

    ASSERT_TRUE(sio_send_text(
        *client, sio_event_text("/chat", "sendMessage", json_of(R"({"text":"hi"})"), 7)));
    EXPECT_EQ(next_packet(*client),
              SioPacket(sio::Ack{"/chat", 7, json_of(R"({"ok":true,"echo":{"text":"hi"}})")}));

    ASSERT_TRUE(sio_send_text(*client, sio_event_text("/chat", "joinChannel", "general")));
    EXPECT_EQ(next_packet(*client), SioPacket(sio::Event{"/chat", "joined", "general", {}}));
    sio_close(*client);
}

TEST_F(SioClientTest, ARefusedNamespaceIsAConnectError) {
    auto client = sio_connect(base());
    ASSERT_TRUE(client) << client.error().text();
    ASSERT_TRUE(sio_send_text(*client, sio_connect_text("/chat", json_of(R"({"token":"bad"})"))));
    EXPECT_EQ(next_packet(*client), SioPacket(sio::ConnectError{"/chat", "bad token"}));
}

TEST_F(SioClientTest, TheHeartbeatIsAnsweredSoTheServerKeepsTheConnection) {
    auto client = sio_connect(base());
    ASSERT_TRUE(client) << client.error().text();
    const size_t pongs = server_->lines("pongs.log").size();
    // Three server pings (one a second): each is answered, and each moves the deadline on.
    size_t pings = 0;
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (pings < 3 && std::chrono::steady_clock::now() < deadline) {
        auto got = sio_read(*client);
        ASSERT_TRUE(got) << got.error().text();
        pings += *got && std::holds_alternative<sio::Ping>(**got);
    }
    EXPECT_TRUE(poll_until([&] { return server_->lines("pongs.log").size() >= pongs + 3; }));
    ASSERT_TRUE(sio_send_text(*client, sio_connect_text("/chat", json_of(R"({"token":"good"})"))));
    EXPECT_EQ(next_packet(*client), SioPacket(sio::Connect{"/chat"}));
}

TEST_F(SioClientTest, ServersThatStopOrCloseOrNeverOpen) {
    struct Case {
        std::string path;
        bool opens;
        SioError error;
    };
    const std::vector<Case> cases = {
        {"/silent", true, {SioError::Kind::stopped_answering, ""}},
        {"/quits", true, {SioError::Kind::dropped, "the server closed it"}},
        {"/mute", false, {SioError::Kind::stopped_answering, ""}},
        {"/nothing-here", false,
         {SioError::Kind::unreachable, "the server answered 404 Not Found"}},
    };
    for (const Case& c : cases) {
        auto client = sio_connect(base(c.path));
        if (!c.opens) {
            ASSERT_FALSE(client) << c.path;
            EXPECT_EQ(client.error(), c.error) << c.path << ": " << client.error().text();
            continue;
        }
        ASSERT_TRUE(client) << c.path << ": " << client.error().text();
        auto ended = next_packet(*client);
        ASSERT_FALSE(ended) << c.path;
        EXPECT_EQ(ended.error(), c.error) << c.path;
    }
    auto refused = sio_connect("http://127.0.0.1:1");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().text().starts_with("can't reach the server: "));
}

TEST(SioAddress, BaseAddressesBecomeSocketAddresses) {
    EXPECT_EQ(sio_socket_address("https://chat.example.com///"),
              "wss://chat.example.com/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(sio_socket_address("http://chat.example.com:8080"),
              "ws://chat.example.com:8080/socket.io/?EIO=4&transport=websocket");
}

TEST(SioPackets, Decoding) {
    const std::vector<std::pair<std::string, SioPacket>> cases = {
        {R"(0{"pingInterval":25000,"pingTimeout":5000})", sio::Open{25000, 5000}},
        {"0{}", sio::Open{25000, 20000}},
        {R"(0{"pingInterval":-5,"pingTimeout":1.5})", sio::Open{25000, 20000}},
        {"0not json", sio::Open{25000, 20000}},
        {"1", sio::Close{}},
        {"2", sio::Ping{}},
        {"3", sio::Pong{}},
        {"", sio::Unknown{}},
        {"9", sio::Unknown{}},
        {"4", sio::Unknown{}},
        {"40", sio::Connect{"/"}},
        {R"(40/chat,{"sid":"x"})", sio::Connect{"/chat"}},
        {"41/chat,", sio::Disconnect{"/chat"}},
        {R"(42["msg",{"a":1},3])", sio::Event{"/", "msg", json_of(R"({"a":1})"), {}}},
        {R"(42/chat,15["msg"])", sio::Event{"/chat", "msg", {}, 15}},
        {R"(42/chat,99999999999999999999["msg"])", sio::Event{"/chat", "msg", {}, {}}},
        {"42[1,2]", sio::Unknown{}},
        {"42[\"msg\",", sio::Unknown{}},
        {R"(43/chat,15[{"ok":true}])", sio::Ack{"/chat", 15, json_of(R"({"ok":true})")}},
        {"43/chat,15[]", sio::Ack{"/chat", 15, {}}},
        {"43[]", sio::Unknown{}},
        {R"(44/chat,{"message":"nope"})", sio::ConnectError{"/chat", "nope"}},
        {"44/chat,", sio::ConnectError{"/chat", "refused"}},
        {R"(44{"message":5})", sio::ConnectError{"/", "refused"}},
        {"45-[]", sio::Unknown{}},
    };
    for (const auto& [text, packet] : cases) {
        EXPECT_EQ(parse_sio_packet(text), packet) << text;
    }
}

TEST(SioPackets, Encoding) {
    const json::Value data = json_of(R"({"b": [1, "x"], "a": null})");
    EXPECT_EQ(sio_connect_text("/chat", data), R"(40/chat,{"a":null,"b":[1,"x"]})");
    EXPECT_EQ(sio_connect_text("/", data), R"(40{"a":null,"b":[1,"x"]})");
    EXPECT_EQ(sio_event_text("/chat", "sendMessage", "hi", 7), R"(42/chat,7["sendMessage","hi"])");
    EXPECT_EQ(sio_event_text("/", "say \"x\"", data), R"(42["say \"x\"",{"a":null,"b":[1,"x"]}])");
}

}  // namespace
}  // namespace tandra::chat
