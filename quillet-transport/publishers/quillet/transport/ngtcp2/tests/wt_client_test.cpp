#include "quillet/transport/ngtcp2/wt_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <net/if.h>

#include <cstdio>

#include "quillet/transport/ngtcp2/quic_client.h"
#include "quillet/transport/ngtcp2/testing/test_server.h"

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

namespace quillet::transport::ngtcp2 {
namespace {

std::string fingerprint_of(const std::string& pem_file) {
    const std::string command = "openssl x509 -in " + pem_file + " -noout -fingerprint -sha256";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return {};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    pclose(p);
    std::string text = read ? line : "";
    const size_t eq = text.find('=');
    if (eq == std::string::npos) return {};
    text = text.substr(eq + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST(WtClientPins, APinnedLeafStandsInForTheChainAndAWrongOneIsRefused) {
    ASSERT_TRUE(std::filesystem::exists(kServer)) << "the ngtcp2-server package is missing";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    const std::string pin = fingerprint_of(certs.file("server.pem"));
    ASSERT_EQ(pin.size(), 95u) << pin;
    NoHandler handler;
    {
        Outcome outcome;
        ClientConnectOptions options;  // no extra authority: only the pin can make it pass
        options.server_cert_sha256 = pin;
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error, "server does not support WebTransport");
    }
    {
        Outcome outcome;
        ClientConnectOptions options;
        options.server_cert_sha256 = std::string(pin).replace(0, 2, pin.substr(0, 2) == "00" ? "11" : "00");
        options.extra_trust_file = certs.file("ca.pem");
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error,
                  "server certificate not trusted for 127.0.0.1: the certificate does not match "
                  "the pinned SHA-256 fingerprint");
    }
    {
        Outcome outcome;
        ClientConnectOptions options;
        options.server_cert_sha256 = "not-a-pin";
        options.tls_policy = tls::kEnforce;
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error, "malformed server_cert_sha256 pin 'not-a-pin' (refusing "
                                         "to connect: TLS policy is enforce)");
    }
    {
        Outcome outcome;
        ClientConnectOptions options;
        options.server_cert_sha256 = pin;
        options.verify_tls = false;  // the pin is dropped; the chain check still runs
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error.rfind("server certificate not trusted for 127.0.0.1: chain: ", 0),
                  0u)
            << outcome.status->error;
    }
}

TEST(WtClientCards, ACardSendsFromItsAddressAndAFamilyItLacksIsRefused) {
    ASSERT_TRUE(std::filesystem::exists(kServer)) << "the ngtcp2-server package is missing";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    NoHandler handler;
    {
        Outcome outcome;
        ClientConnectOptions options;
        options.extra_trust_file = certs.file("ca.pem");
        options.card = NetworkCardBinding{if_nametoindex("lo"), "lo", "127.0.0.1", ""};
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error, "server does not support WebTransport");
    }
    {
        Outcome outcome;
        ClientConnectOptions options;
        options.card = NetworkCardBinding{0, "v6 only", "", "::1"};
        WtClient client;
        ASSERT_TRUE(client.Connect("127.0.0.1", static_cast<uint16_t>(port), &handler,
                                   outcome.callback(), options));
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.status->error,
                  "no address for 127.0.0.1 reachable from the chosen network card");
    }
}

TEST(CertificatePin, HexWithOrWithoutColons) {
    const std::string hex(64, 'a');
    EXPECT_EQ(ParseCertificatePin(hex).size(), 32u);
    std::string colons;
    for (int i = 0; i < 32; ++i) colons += (i ? ":" : "") + std::string("AB");
    EXPECT_EQ(ParseCertificatePin(colons), std::string(32, '\xAB'));
    EXPECT_TRUE(ParseCertificatePin("ab").empty());
    EXPECT_TRUE(ParseCertificatePin(std::string(64, 'g')).empty());
    EXPECT_TRUE(ParseCertificatePin(":" + hex).empty());
}

}  // namespace
}  // namespace quillet::transport::ngtcp2
