#include "quillet/transport/ngtcp2/wt_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "test_server.h"

namespace quillet::transport::ngtcp2 {
namespace {

using namespace std::chrono_literals;
using testing::free_udp_port;
using testing::kServer;
using testing::TestCertificates;
using testing::TestServer;
constexpr auto kHang = 30s;

struct Outcome {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<ClientConnectStatus> status;
    int calls = 0;

    WtClient::StatusCallback callback() {
        return [this](const ClientConnectStatus& s) {
            std::lock_guard lock(mutex);
            status = s;
            ++calls;
            cv.notify_all();
        };
    }
    bool wait() {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, kHang, [&] { return status.has_value(); });
    }
};

struct NoHandler : ConnectionHandler {
    void OnConnected(WtConnection*) override {}
    void OnIncomingStream(WtConnection*, std::unique_ptr<WtStream>, bool) override {}
    void OnSessionClosed(WtConnection*, uint32_t, const std::string&) override {}
    void OnSessionGone(WtConnection*) override {}
};

TEST(WtClient, AnHttp3ServerWithoutWebTransportIsRefusedInWords) {
    ASSERT_TRUE(std::filesystem::exists(kServer)) << "the ngtcp2-server package is missing";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    NoHandler handler;
    Outcome outcome;
    ClientConnectOptions options;
    options.extra_trust_file = certs.file("ca.pem");
    WtClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                               outcome.callback(), options));
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.status->connected);
    EXPECT_EQ(outcome.status->error, "server does not support WebTransport");
    EXPECT_TRUE(client.terminal());
}

TEST(WtClient, AnUntrustedCertificateIsRefusedWithTheChecksWords) {
    ASSERT_TRUE(std::filesystem::exists(kServer)) << "the ngtcp2-server package is missing";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    NoHandler handler;
    Outcome outcome;
    WtClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                               outcome.callback(), ClientConnectOptions{}));
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.status->connected);
    EXPECT_EQ(outcome.status->error.rfind("server certificate not trusted for 127.0.0.1: ", 0), 0u)
        << outcome.status->error;
}

TEST(WtClient, AStopDuringTheHandshakeEndsTheAttemptPromptly) {
    const int port = free_udp_port();  // nothing answers there
    NoHandler handler;
    Outcome outcome;
    WtClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                               outcome.callback(), ClientConnectOptions{}));
    client.Close("test");
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.status->connected);
    const std::string& e = outcome.status->error;
    // The refused port may also be reported by the system before the stop is seen.
    EXPECT_TRUE(e == "stop requested before handshake" ||
                e == "Connect() failed — could not establish QUIC connection")
        << e;
}

TEST(WtClient, ARelayNameThatDoesNotResolveIsReportedOnce) {
    NoHandler handler;
    Outcome outcome;
    {
        WtClient client;
        ASSERT_TRUE(client.Connect("no-such-host.invalid", 443, &handler, outcome.callback(),
                                   ClientConnectOptions{}));
        ASSERT_TRUE(outcome.wait());
    }
    EXPECT_EQ(outcome.status->error, "DNS lookup failed for no-such-host.invalid");
    EXPECT_EQ(outcome.calls, 1);
}

TEST(WtClient, InvalidAndRepeatedConnectsAreRefused) {
    NoHandler handler;
    WtClient client;
    EXPECT_FALSE(client.Connect("", 443, &handler, {}, {}));
    EXPECT_FALSE(client.Connect("h", 0, &handler, {}, {}));
    EXPECT_FALSE(client.Connect("h", 443, nullptr, {}, {}));
    Outcome outcome;
    ASSERT_TRUE(client.Connect("no-such-host.invalid", 443, &handler, outcome.callback(), {}));
    EXPECT_FALSE(client.Connect("no-such-host.invalid", 443, &handler, {}, {}));
    ASSERT_TRUE(outcome.wait());
}

TEST(WtClient, PostsAreRefusedOnceTheClientHasEnded) {
    NoHandler handler;
    Outcome outcome;
    WtClient client;
    ASSERT_TRUE(client.Connect("no-such-host.invalid", 443, &handler, outcome.callback(), {}));
    ASSERT_TRUE(outcome.wait());
    client.Close("done");
    EXPECT_FALSE(client.PostToLoop([] {}, nullptr));
}

}  // namespace
}  // namespace quillet::transport::ngtcp2
