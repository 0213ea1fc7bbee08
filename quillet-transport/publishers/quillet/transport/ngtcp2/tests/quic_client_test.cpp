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

namespace quillet::transport::ngtcp2 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
constexpr auto kHang = 30s;
constexpr const char* kServer = "/usr/sbin/gtlsserver";

int free_udp_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A test authority and a certificate it signed for 127.0.0.1, made with openssl.
class TestCertificates {
public:
    TestCertificates() {
        dir_ = fs::temp_directory_path() / ("quillet-quic-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string d = dir_.string();
        std::ofstream(d + "/leaf.ext") << "subjectAltName=IP:127.0.0.1\n"
                                          "extendedKeyUsage=serverAuth\n";
        const std::string script =
            "cd " + d + " && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout ca.key -out ca.pem -days 2 -subj /CN=quillet-test-ca >/dev/null 2>&1 && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
            "server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
            "server.pem -days 2 -extfile leaf.ext >/dev/null 2>&1";
        ok_ = std::system(script.c_str()) == 0;
    }
    ~TestCertificates() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    bool ok_ = false;
};

class TestServer {
public:
    TestServer(const TestCertificates& certs, int port) {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port);
            const std::string key = certs.file("server.key");
            const std::string pem = certs.file("server.pem");
            const std::string root = "--htdocs=" + certs.dir();
            execl(kServer, kServer, "-q", root.c_str(), "127.0.0.1", p.c_str(), key.c_str(),
                  pem.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TestServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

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
    while (client.buffered_bytes(*control_stream) > 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(client.RunOnce(50)) << client.error();
    }
    EXPECT_EQ(client.buffered_bytes(*control_stream), 0u);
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

TEST(QuicClient, AHostThatDoesNotResolveIsADnsFailure) {
    QuicClient client(QuicClientEvents{});
    QuicClientOptions options;
    options.host = "no-such-host.invalid";
    options.port = 443;
    EXPECT_EQ(client.Start(options), "DNS lookup failed for no-such-host.invalid");
}

}  // namespace
}  // namespace quillet::transport::ngtcp2
