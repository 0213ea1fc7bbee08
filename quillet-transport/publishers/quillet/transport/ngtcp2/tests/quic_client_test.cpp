// The QUIC client against an independent peer: ngtcp2's own HTTP/3 example server (Debian's
// ngtcp2-server), started by the test with a certificate from a test authority.
#include "quillet/transport/ngtcp2/quic_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "quillet/transport/h3/frames.h"
#include "quillet/transport/h3/quic_varint.h"
#include "quillet/transport/ngtcp2/testing/test_server.h"

namespace quillet::transport::ngtcp2 {
namespace {

using namespace std::chrono_literals;
using testing::free_udp_port;
using testing::kServer;
using testing::TestCertificates;
using testing::TestServer;
namespace fs = std::filesystem;
constexpr auto kHang = 30s;

struct Peer {
    std::map<int64_t, std::string> uni;  // the server's unidirectional streams, as received
};

TEST(QuicClient, HandshakesWithAnHttp3ServerAndReadsItsSettings) {
    ASSERT_TRUE(fs::exists(kServer)) << "the ngtcp2-server package is missing (scripts/setup)";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok()) << "openssl could not make the test certificates";
    const int port = free_udp_port();
    TestServer server(certs, port);

    Peer peer;
    h3::FrameReader control;
    h3::Settings settings;
    bool settings_seen = false;
    control.on_frame = [&](uint64_t type, std::string_view payload) {
        if (type == h3::kFrameSettings) {
            settings_seen = h3::DecodeSettingsPayload(payload, &settings);
        }
    };
    QuicClientEvents events;
    events.on_stream_data = [&](int64_t id, std::string_view data, bool) {
        if ((id & 0x3) != 0x3) return;  // only the server's unidirectional streams
        std::string& bytes = peer.uni[id];
        const bool first = bytes.empty();
        bytes.append(data);
        uint64_t type = 0;
        const size_t n = h3::DecodeQuicVarInt(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size(), &type);
        if (n == 0 || type != h3::kStreamControl) return;
        control.Feed(first || bytes.size() - data.size() < n ? std::string_view(bytes).substr(n)
                                                             : data);
    };
    QuicClient client(events);
    QuicClientOptions options;
    options.host = "127.0.0.1";
    options.port = static_cast<uint16_t>(port);
    options.extra_ca_file = certs.file("ca.pem");
    ASSERT_EQ(client.Start(options), "");

    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (!client.handshake_completed() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    ASSERT_TRUE(client.handshake_completed());
    const auto control_stream = client.OpenStream(true);
    ASSERT_TRUE(control_stream.has_value());
    std::string opening;
    h3::AppendQuicVarInt(opening, h3::kStreamControl);
    client.Send(*control_stream, opening + h3::EncodeClientSettingsFrame(), false);
    for (uint64_t type : {h3::kStreamQpackEncoder, h3::kStreamQpackDecoder}) {
        const auto s = client.OpenStream(true);
        ASSERT_TRUE(s.has_value());
        std::string b;
        h3::AppendQuicVarInt(b, type);
        client.Send(*s, b, false);
    }
    while (!settings_seen && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    ASSERT_TRUE(settings_seen);
    // An HTTP/3 server without WebTransport: our client must refuse to go on with it.
    EXPECT_FALSE(h3::SupportsWebTransport(settings));
    // What we sent is acknowledged in time and released.
    ASSERT_TRUE(client.Flush());
    EXPECT_EQ(client.buffered_bytes(*control_stream), 0u);  // all handed to the connection
    while (client.unacknowledged_bytes(*control_stream) > 0 &&
           std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    EXPECT_EQ(client.unacknowledged_bytes(*control_stream), 0u);
    client.Close(0x100, "done");
}

TEST(QuicClient, ACertificateFromAnUntrustedAuthorityIsRefused) {
    ASSERT_TRUE(fs::exists(kServer)) << "the ngtcp2-server package is missing (scripts/setup)";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    QuicClient client(QuicClientEvents{});
    QuicClientOptions options;
    options.host = "127.0.0.1";
    options.port = static_cast<uint16_t>(port);
    ASSERT_EQ(client.Start(options), "");
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (client.RunOnce(50) && !client.handshake_completed() &&
           std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_FALSE(client.handshake_completed());
    EXPECT_TRUE(client.certificate_refused()) << client.error();
    EXPECT_FALSE(client.certificate_reason().empty());
}

TEST(QuicClient, AQuietConnectionIsKeptAliveByPings) {
    ASSERT_TRUE(fs::exists(kServer)) << "the ngtcp2-server package is missing (scripts/setup)";
    TestCertificates certs;
    ASSERT_TRUE(certs.ok());
    const int port = free_udp_port();
    TestServer server(certs, port);
    QuicClient client(QuicClientEvents{});
    QuicClientOptions options;
    options.host = "127.0.0.1";
    options.port = static_cast<uint16_t>(port);
    options.extra_ca_file = certs.file("ca.pem");
    options.idle_timeout_ms = 1000;  // pings every 500 ms
    ASSERT_EQ(client.Start(options), "");
    auto deadline = std::chrono::steady_clock::now() + kHang;
    while (!client.handshake_completed() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    ASSERT_TRUE(client.handshake_completed());
    // Three idle time-outs of silence from our side: the pings keep the connection.
    deadline = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    EXPECT_TRUE(client.connected());
}

TEST(QuicClient, AHostThatDoesNotResolveIsADnsFailure) {
    QuicClient client(QuicClientEvents{});
    QuicClientOptions options;
    options.host = "no-such-host.invalid";
    options.port = 443;
    EXPECT_EQ(client.Start(options), "DNS lookup failed for no-such-host.invalid");
}

}  // namespace
}  // namespace quillet::transport::ngtcp2
