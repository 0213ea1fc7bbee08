#include "net/ws/ws_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::net {
namespace {

using namespace std::chrono_literals;

// A loopback listening socket on a free port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 8) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// What the server side saw and did for one connection.
struct Served {
    WsUpgradeRequest request;
    std::optional<WsAcceptError> error;
    std::vector<WsMessage> messages;
};

// Accepts one connection on its own thread, admits it with `admission`, echoes the first two
// messages and closes with 4001 "done".
class OneConnectionServer {
  public:
    OneConnectionServer(WsAdmission admission, ssl_ctx_st* tls = nullptr)
        : thread_([this, admission = std::move(admission), tls] {
              const int socket = ::accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC);
              auto seen = [&](const WsUpgradeRequest& request) {
                  served_.request = request;
                  return admission(request);
              };
              auto connection = WsServerConnection::accept(socket, seen, {}, tls);
              if (!connection) {
                  served_.error = connection.error();
                  return;
              }
              const auto deadline = std::chrono::steady_clock::now() + hang_limit;
              while (served_.messages.size() < 2 && std::chrono::steady_clock::now() < deadline) {
                  auto got = connection->read_for(100ms);
                  if (!got) {
                      return;
                  }
                  if (*got &&
                      ((*got)->frame == WsFrame::text || (*got)->frame == WsFrame::binary)) {
                      served_.messages.push_back(**got);
                      const std::string& data = (*got)->data;
                      auto sent =
                          (*got)->frame == WsFrame::text
                              ? connection->send_text(data)
                              : connection->send_binary(std::span(
                                    reinterpret_cast<const uint8_t*>(data.data()), data.size()));
                      EXPECT_TRUE(sent);
                  }
              }
              connection->close(4001, "done");
          }) {}
    ~OneConnectionServer() { join(); }
    void join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    uint16_t port() const { return listener_.port; }
    const Served& served() {
        join();
        return served_;
    }

  private:
    Listener listener_;
    Served served_;
    std::thread thread_;
};

std::string run_peer(const std::string& arguments) {
    const std::string command =
        "/usr/bin/python3 " TANDRA_WS_TESTS_DIR "/ws_client_peer.py " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    while (pipe != nullptr) {
        const size_t got = fread(chunk, 1, sizeof chunk, pipe.get());
        if (got == 0) {
            break;
        }
        output.append(chunk, got);
    }
    return output;
}

// A TLS server setup of a certificate for 127.0.0.1 made by openssl, and the file to trust.
struct TestTls {
    std::filesystem::path folder = testing::fresh_test_folder("tandra-ws-server-tls");
    std::shared_ptr<ssl_ctx_st> context;
    std::string cert() const { return (folder / "cert.pem").string(); }
    TestTls() {
        const std::string key = (folder / "key.pem").string();
        const std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 "
            "-nodes -days 1 -subj /CN=127.0.0.1 -addext "
            "subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + cert() + "' 2>/dev/null";
        if (std::system(make.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return;
        }
        context.reset(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
        if (SSL_CTX_use_certificate_chain_file(context.get(), cert().c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context.get(), key.c_str(), SSL_FILETYPE_PEM) != 1) {
            ADD_FAILURE() << "the certificate did not load";
        }
    }
    ~TestTls() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

WsAdmission accept_with(std::optional<std::string> subprotocol) {
    return [subprotocol](const WsUpgradeRequest&) -> std::expected<WsAcceptance, WsRefusal> {
        return WsAcceptance{subprotocol};
    };
}

TEST(WsServerTest, PythonClientExchangesTextAndBinaryOverPlainAndTls) {
    TestTls tls;
    struct Case {
        bool secure;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        OneConnectionServer server(accept_with("tandra.v1"),
                                   c.secure ? tls.context.get() : nullptr);
        const std::string url = std::string(c.secure ? "wss" : "ws") +
                                "://127.0.0.1:" + std::to_string(server.port()) +
                                "/pair?token=a%20b";
        const std::string output =
            run_peer(url + " " + tls.cert() + " chat,tandra.v1 'X-Tandra-Client=desk'");
        EXPECT_EQ(output,
                  "{\"subprotocol\": \"tandra.v1\"}\n"
                  "{\"text\": \"h\\u00e9llo\"}\n"
                  "{\"binary\": \"00ff10\"}\n"
                  "{\"close\": 4001, \"reason\": \"done\"}\n")
            << (c.secure ? "TLS" : "plain");
        const Served& served = server.served();
        EXPECT_FALSE(served.error);
        EXPECT_EQ(served.request.target, "/pair?token=a%20b");
        EXPECT_EQ(served.request.header("x-tandra-client"), "desk");
        const auto offered = served.request.headers_named("Sec-WebSocket-Protocol");
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0], "chat, tandra.v1");
        ASSERT_EQ(served.messages.size(), 2u);
        EXPECT_EQ(served.messages[0].frame, WsFrame::text);
        EXPECT_EQ(served.messages[1].frame, WsFrame::binary);
    }
}

TEST(WsServerTest, AnAcceptanceWithoutSubprotocolSendsNoneBack) {
    OneConnectionServer server(accept_with(std::nullopt));
    const std::string output =
        run_peer("ws://127.0.0.1:" + std::to_string(server.port()) + "/ - -");
    EXPECT_EQ(output.substr(0, output.find('\n')), "{\"subprotocol\": null}");
}

// Sends raw bytes and reads the whole answer until the server closes.
std::string raw_exchange(uint16_t port, const std::string& bytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
    std::string answer;
    char chunk[4096];
    while (true) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            break;
        }
        answer.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
}

constexpr const char* good_upgrade =
    "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";

TEST(WsServerTest, ARefusalIsTheStatusAndTheBodyThenTheEnd) {
    OneConnectionServer server(
        [](const WsUpgradeRequest&) -> std::expected<WsAcceptance, WsRefusal> {
            return std::unexpected(WsRefusal{404, "not here: connect to /"});
        });
    const std::string answer = raw_exchange(server.port(), good_upgrade);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 404 Not Found\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\nnot here: connect to /")) << answer;
    const Served& served = server.served();
    ASSERT_TRUE(served.error);
    EXPECT_EQ(served.error->refused_status, 404u);
}

// Over TLS the refusal is written and the TLS session shut down by the opening's own code.
TEST(WsServerTest, AClientSeesTheRefusalOverPlainAndTls) {
    TestTls tls;
    for (const bool secure : {false, true}) {
        OneConnectionServer server(
            [](const WsUpgradeRequest&) -> std::expected<WsAcceptance, WsRefusal> {
                return std::unexpected(WsRefusal{403, "not allowed"});
            },
            secure ? tls.context.get() : nullptr);
        const std::string url = std::string(secure ? "wss" : "ws") +
                                "://127.0.0.1:" + std::to_string(server.port()) + "/";
        EXPECT_EQ(run_peer(url + " " + tls.cert() + " -"), "{\"refused\": 403}\n")
            << (secure ? "TLS" : "plain");
        const Served& served = server.served();
        ASSERT_TRUE(served.error) << (secure ? "TLS" : "plain");
        EXPECT_EQ(served.error->refused_status, 403u);
    }
}

TEST(WsServerTest, OpeningsThatAreNoUpgradeGetNoAnswerAndReachNoCallback) {
    const std::string upgrade = good_upgrade;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"plain GET", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {"HTTP/1.0",
         "GET / HTTP/1.0\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: "
         "13\r\n\r\n"},
        {"version 8",
         "GET / HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: "
         "8\r\n\r\n"},
        {"bytes after the request", upgrade + "\x81\x00"},
        {"not HTTP", "hello\r\n\r\n"},
    };
    for (const auto& c : cases) {
        bool called = false;
        OneConnectionServer server(
            [&called](const WsUpgradeRequest&) -> std::expected<WsAcceptance, WsRefusal> {
                called = true;
                return WsAcceptance{};
            });
        EXPECT_EQ(raw_exchange(server.port(), c.bytes), "") << c.what;
        const Served& served = server.served();
        EXPECT_TRUE(served.error) << c.what;
        EXPECT_FALSE(called) << c.what;
    }
}

TEST(WsServerTest, AnUnfinishedOpeningEndsAtTheTimeLimit) {
    Listener listener;
    std::optional<WsAcceptError> error;
    std::thread server([&] {
        const int socket = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
        WsServerOptions options;
        options.handshake_time_limit = 200ms;
        auto connection = WsServerConnection::accept(socket, accept_with(std::nullopt), options);
        if (!connection) {
            error = connection.error();
        }
    });
    // Half a request, then silence: the server gives up and closes, answering nothing.
    EXPECT_EQ(raw_exchange(listener.port, "GET / HTTP/1.1\r\nHost: a\r\n"), "");
    server.join();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, "the opening request timed out");
}

}  // namespace
}  // namespace tandra::net
