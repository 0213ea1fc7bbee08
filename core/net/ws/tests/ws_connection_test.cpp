#include "net/ws/ws_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "testing/python_stand_in.h"

namespace tandra::net {
namespace {

using namespace std::chrono_literals;
using testing::PythonStandIn;

constexpr const char* host = "ws.example.com";

// Reads until something arrives, as a loaded machine may take a while.
Result<std::optional<WsMessage>> read_something(WsConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + hang_limit;
    while (true) {
        auto got = connection.read_for(200ms);
        if (!got || *got || std::chrono::steady_clock::now() > deadline) {
            return got;
        }
    }
}

class WsConnectionTest : public ::testing::Test {
  protected:
    // Started by the first test that needs them, so that a stand-in that cannot start fails it.
    void SetUp() override {
        if (secure_ == nullptr) {
            const auto folder = [](const std::string& kind) {
                return std::filesystem::temp_directory_path() /
                       ("tandra-ws-test-" + kind + "-" + std::to_string(getpid()));
            };
            secure_ = new PythonStandIn(TANDRA_WS_TESTS_DIR "/ws_stand_in.py", folder("secure"),
                                        host);
            plain_ = new PythonStandIn(TANDRA_WS_TESTS_DIR "/ws_stand_in.py", folder("plain"));
        }
        ASSERT_NE(secure_->port(), 0);
        ASSERT_NE(plain_->port(), 0);
    }
    static void TearDownTestSuite() {
        delete secure_;
        delete plain_;
        secure_ = plain_ = nullptr;
    }

    static std::string secure_url(const std::string& path) {
        return std::string("wss://") + host + ":" + std::to_string(secure_->port()) + path;
    }
    static std::string plain_url(const std::string& path) {
        return "ws://127.0.0.1:" + std::to_string(plain_->port()) + path;
    }
    static WsOptions trusted() {
        WsOptions options;
        options.resolve = {secure_->resolve_entry(host)};
        options.ca_file = secure_->cert();
        return options;
    }
    static WsConnection open(const std::string& url, const WsOptions& options = trusted()) {
        auto connection = WsConnection::connect(url, options);
        EXPECT_TRUE(connection) << url << ": " << connection.error().message;
        return std::move(*connection);
    }

    static inline PythonStandIn* secure_ = nullptr;
    static inline PythonStandIn* plain_ = nullptr;
};

TEST_F(WsConnectionTest, TextGoesBothWaysOverTlsAndPlainConnections) {
    for (const std::string& url : {secure_url("/echo"), plain_url("/echo")}) {
        WsConnection connection = open(url);
        ASSERT_TRUE(connection.send_text("héllo {\"a\":1}")) << url;
        auto got = read_something(connection);
        ASSERT_TRUE(got && *got) << url;
        EXPECT_EQ((*got)->frame, WsFrame::text);
        EXPECT_EQ((*got)->data, "héllo {\"a\":1}");
    }
    EXPECT_EQ(secure_->lines("requests.log").front(), "/echo\tTandra Studio");
}

TEST_F(WsConnectionTest, BinaryMessagesKeepEveryByteAndComeBackAsBinary) {
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    WsConnection connection = open(plain_url("/echo"));
    ASSERT_TRUE(connection.send_binary(bytes));
    ASSERT_TRUE(connection.send_binary({}));
    for (size_t expected : {bytes.size(), size_t{0}}) {
        auto got = read_something(connection);
        ASSERT_TRUE(got && *got);
        EXPECT_EQ((*got)->frame, WsFrame::binary);
        ASSERT_EQ((*got)->data.size(), expected);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + expected, (*got)->data.begin(),
                               [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    }
}

TEST_F(WsConnectionTest, AMessageOverTheCapBreaksTheConnection) {
    WsOptions capped;
    capped.max_message_size = 1024 * 1024;
    WsConnection fits = open(plain_url("/big?1048576"), capped);
    auto got = read_something(fits);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->data.size(), 1048576u);

    WsConnection over = open(plain_url("/big?1048577"), capped);
    auto broke = read_something(over);
    ASSERT_TRUE(!broke || (*broke && (*broke)->frame == WsFrame::close));
    EXPECT_FALSE(over.is_open());
}

TEST_F(WsConnectionTest, ReadForGivesNothingWhenTheServerIsQuietAndKeepsTheReadPending) {
    WsConnection connection = open(secure_url("/echo"));
    auto quiet = connection.read_for(100ms);
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(*quiet);
    // The read that was left pending still delivers what comes later, once.
    ASSERT_TRUE(connection.send_text("later"));
    auto got = read_something(connection);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->data, "later");
    auto after = connection.read_for(100ms);
    ASSERT_TRUE(after);
    EXPECT_FALSE(*after);
}

TEST_F(WsConnectionTest, OpeningAnswersThatAreNotUpgrades) {
    struct Case {
        std::string path;
        std::string ends_at;  // the address after redirects; empty: the opening fails
        std::optional<unsigned> status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"/redirect", "/echo?from=redirect", std::nullopt, ""},
        {"/refuse", "", 401u, "the server answered 401 Unauthorized"},
        {"/loop", "", 302u, "too many redirects"},
    };
    for (const Case& c : cases) {
        auto connection = WsConnection::connect(secure_url(c.path), trusted());
        if (!c.ends_at.empty()) {
            ASSERT_TRUE(connection) << c.path << ": " << connection.error().message;
            EXPECT_EQ(connection->url(), secure_url(c.ends_at));
            continue;
        }
        ASSERT_FALSE(connection) << c.path;
        EXPECT_EQ(connection.error().http_status, c.status) << c.path;
        EXPECT_EQ(connection.error().message, c.message) << c.path;
    }
}

TEST_F(WsConnectionTest, ServerCertificatesAreChecked) {
    struct Case {
        std::string name;
        std::string url;
        WsOptions options;
    };
    WsOptions untrusted = trusted();
    untrusted.ca_file.clear();  // the system's store knows no test certificate
    WsOptions other_name = trusted();
    other_name.resolve = {secure_->resolve_entry("other.example.com")};
    const std::vector<Case> cases = {
        {"unknown issuer", secure_url("/echo"), untrusted},
        {"another host's certificate",
         "wss://other.example.com:" + std::to_string(secure_->port()) + "/echo", other_name},
    };
    for (const Case& c : cases) {
        auto connection = WsConnection::connect(c.url, c.options);
        ASSERT_FALSE(connection) << c.name;
        EXPECT_FALSE(connection.error().http_status) << c.name;
        EXPECT_NE(connection.error().message.find("secure connection failed"), std::string::npos)
            << c.name << ": " << connection.error().message;
    }
}

TEST_F(WsConnectionTest, TheServersCloseFrameComesWithItsCodeThenTheConnectionIsGone) {
    WsConnection connection = open(secure_url("/close"));
    auto got = read_something(connection);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->frame, WsFrame::close);
    EXPECT_EQ((*got)->close_code, 4003);
    EXPECT_EQ((*got)->close_reason, "go away");
    EXPECT_FALSE(connection.is_open());
    EXPECT_FALSE(connection.read_for(10ms));
    EXPECT_FALSE(connection.send_text("x"));
}

TEST_F(WsConnectionTest, PingsAreSeenAndAnsweredAndOurCloseCarriesNoCode) {
    WsConnection connection = open(plain_url("/ping"));
    auto got = read_something(connection);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->frame, WsFrame::ping);
    EXPECT_EQ((*got)->data, "hi");
    EXPECT_TRUE(poll_until([&] { return !plain_->lines("pongs.log").empty(); }));
    ASSERT_TRUE(connection.ping("are you there"));
    got = read_something(connection);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->frame, WsFrame::pong);
    EXPECT_EQ((*got)->data, "are you there");

    const size_t closes = plain_->lines("closes.log").size();
    connection.close();
    EXPECT_FALSE(connection.is_open());
    ASSERT_TRUE(poll_until([&] { return plain_->lines("closes.log").size() > closes; }));
    EXPECT_EQ(plain_->lines("closes.log").back(), "1005");  // a close frame without a code
}

// A listener that never answers: the TCP connection opens, the upgrade never comes.
class SilentListener {
  public:
    SilentListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 4);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    uint16_t port() const { return port_; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST(WsConnectionBounds, AnOpeningThatNeverEndsGivesUpAtItsLimitOrWhenStopped) {
    SilentListener silent;
    const std::string url = "ws://127.0.0.1:" + std::to_string(silent.port()) + "/";

    WsOptions limited;
    limited.connect_time_limit = 300ms;
    auto timed_out = WsConnection::connect(url, limited);
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().message, "the connection timed out");

    std::atomic<bool> stop = false;
    WsOptions stoppable;
    stoppable.connect_time_limit = 10min;
    stoppable.stop = &stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    auto stopped = WsConnection::connect(url, stoppable);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message, "stopped");
}

TEST(WsConnectionBounds, NothingListeningIsAFailureWithTheSystemsText) {
    uint16_t port = 0;
    {
        SilentListener taken;  // the port is free again once it closes
        port = taken.port();
    }
    auto refused = WsConnection::connect("ws://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.empty());
    EXPECT_FALSE(refused.error().http_status);
}

TEST(WsAddressTest, AddressesSplitIntoTheirParts) {
    struct Case {
        std::string url;
        bool ok;
        bool secure = false;
        std::string host = {};
        uint16_t port = 0;
        std::string target = {};
    };
    const std::vector<Case> cases = {
        {"wss://eventsub.example.com/ws", true, true, "eventsub.example.com", 443, "/ws"},
        {"ws://a.example:8080/ws?accessToken=x%20y", true, false, "a.example", 8080,
         "/ws?accessToken=x%20y"},
        {"WS://h", true, false, "h", 80, "/"},
        {"ws://h?q=1", true, false, "h", 80, "/?q=1"},
        {"ws://[::1]:9/p#frag", true, false, "::1", 9, "/p"},
        {"https://h/ws?accessToken=secret", false},
        {"ws://:80/", false},
        {"ws://h:0/", false},
        {"ws://h:99999/", false},
        {"ws://user@h/", false},
    };
    for (const Case& c : cases) {
        auto address = parse_ws_address(c.url);
        ASSERT_EQ(address.has_value(), c.ok) << c.url;
        if (!c.ok) {
            // Never the address itself: its query may carry a token.
            EXPECT_EQ(address.error().message, "not a WebSocket address") << c.url;
            continue;
        }
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
}

}  // namespace
}  // namespace tandra::net
