#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "output/errors/output_error.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/stream/connection/stream_connection.h"
#include "output/stream/policy/push_policy.h"
#include "test_peers.h"
#include "test_program.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;

// A TLS server in front of nginx, speaking with a certificate the test's own authority signed.
constexpr std::string_view proxy_script = R"(import socket, ssl, sys, threading
cert, key, listen_port, target_port = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", listen_port))
server.listen(8)
def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    for s in (a, b):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
def serve(raw):
    try:
        tls = context.wrap_socket(raw, server_side=True)
    except (OSError, ssl.SSLError):
        raw.close()
        return
    back = socket.create_connection(("127.0.0.1", target_port))
    threading.Thread(target=pipe, args=(tls, back), daemon=True).start()
    pipe(back, tls)
while True:
    raw, _ = server.accept()
    threading.Thread(target=serve, args=(raw,), daemon=True).start()
)";

int run(const std::string& command) {
    return std::system(command.c_str());
}

struct TestAuthority {
    test::TempFolder folder;
    std::filesystem::path ca() const { return folder.path / "ca.pem"; }
    std::filesystem::path cert(const std::string& name) const {
        return folder.path / (name + ".pem");
    }
    std::filesystem::path key(const std::string& name) const {
        return folder.path / (name + ".key");
    }
    void make() {
        ASSERT_EQ(::access("/usr/bin/openssl", X_OK), 0) << "openssl is missing";
        const std::string d = folder.path.string();
        ASSERT_EQ(run(fmt::format("cd '{}' && openssl req -x509 -newkey rsa:2048 -nodes -keyout "
                                  "ca.key -out ca.pem -days 2 -subj '/CN=Push Test CA' "
                                  ">/dev/null 2>&1",
                                  d)),
                  0);
        make_server("right", "subjectAltName=IP:127.0.0.1");
        make_server("wrong", "subjectAltName=DNS:wrong.example");
    }
    void make_server(const std::string& name, const std::string& san) {
        const std::string d = folder.path.string();
        std::ofstream(folder.path / (name + ".ext")) << san << "\n";
        ASSERT_EQ(run(fmt::format("cd '{0}' && openssl req -newkey rsa:2048 -nodes -keyout {1}.key "
                                  "-out {1}.csr -subj '/CN={1}' >/dev/null 2>&1 && openssl x509 "
                                  "-req -in {1}.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
                                  "{1}.pem -days 2 -extfile {1}.ext >/dev/null 2>&1",
                                  d, name)),
                  0);
    }
};

struct TlsProxy {
    test::TempFolder folder;
    uint16_t port = 0;
    test::Child process;
    void start(const TestAuthority& authority, const std::string& name, uint16_t target) {
        ASSERT_EQ(::access("/usr/bin/python3", X_OK), 0) << "python3 is missing";
        std::ofstream(folder.path / "proxy.py") << proxy_script;
        port = test::free_tcp_port();
        process = test::spawn(
            {"/usr/bin/python3", (folder.path / "proxy.py").string(), authority.cert(name).string(),
             authority.key(name).string(), std::to_string(port), std::to_string(target)},
            std::nullopt, folder.path / "stderr.log");
        ASSERT_TRUE(test::wait_for_tcp(port)) << "the TLS proxy didn't listen";
    }
};

StreamOpening rtmps_opening(const std::string& address, SharedProgress progress,
                            std::vector<StreamParameters> streams,
                            const std::optional<std::filesystem::path>& ca) {
    StreamOpening o;
    o.address = address;
    o.streams = std::move(streams);
    o.stop = cancel_flag_new();
    o.abort = cancel_flag_new();
    o.time_limit = 10s;
    o.progress = std::move(progress);
    if (ca)
        o.extra_options.emplace_back("ca_file", ca->string());
    return o;
}

SharedProgress rtmps_progress(const std::string& address) {
    ConnectProgress p;
    p.label = stream_destination_label(address);
    p.secure = true;
    return make_connect_progress(std::move(p));
}

std::expected<StreamConnection, int> open_secure_traced(StreamOpening opening) {
    install_ffmpeg_log();
    auto guard = connect_log_listener(opening.progress);
    return open_stream_output(std::move(opening));
}

// A failed attempt as the push judges it: refused, with the refusal text.
void expect_refused(int error, const SharedProgress& progress, std::string_view detail) {
    FailedAttempt attempt;
    attempt.error = error;
    attempt.progress = *progress->strict();
    attempt.time_limit = 10s;
    attempt.attempt = 1;
    EXPECT_TRUE(attempt.progress.refused);
    EXPECT_EQ(attempt.progress.stage, 2);
    EXPECT_TRUE(attempt.progress.detail.value_or("").starts_with(detail))
        << attempt.progress.detail.value_or("");
    SinkStatusCell cell;
    PushRetryState state;
    log_failed_attempt(state, attempt);
    EXPECT_EQ(decide_after_failed_attempt(cell, state, error, false, 30s), PushDecision::Ended);
    const SinkStatus s = *lock_sink_status(cell);
    EXPECT_EQ(s.phase, "refused");
    EXPECT_EQ(s.error, refused_text);
}

class RtmpsPush : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(nginx.start());
        ASSERT_NO_FATAL_FAILURE(authority.make());
    }
    test::NginxRtmp nginx;
    TestAuthority authority;
};

TEST_F(RtmpsPush, ACertificateForAnotherNameIsRefused) {
    TlsProxy proxy;
    ASSERT_NO_FATAL_FAILURE(proxy.start(authority, "wrong", nginx.port));
    const std::string address = fmt::format("rtmps://127.0.0.1:{}/live/key", proxy.port);
    auto progress = rtmps_progress(address);
    auto result = open_secure_traced(rtmps_opening(address, progress, {}, authority.ca()));
    ASSERT_FALSE(result);
    expect_refused(result.error(), progress,
                   "TLS: The certificate's owner does not match hostname");
}

TEST_F(RtmpsPush, ACertificateOfAnUnknownAuthorityIsRefused) {
    TlsProxy proxy;
    ASSERT_NO_FATAL_FAILURE(proxy.start(authority, "right", nginx.port));
    const std::string address = fmt::format("rtmps://127.0.0.1:{}/live/key", proxy.port);
    auto progress = rtmps_progress(address);
    auto result = open_secure_traced(rtmps_opening(address, progress, {}, std::nullopt));
    ASSERT_FALSE(result);
    expect_refused(result.error(), progress, "TLS: Peer certificate failed verification");
}

TEST_F(RtmpsPush, TheRightCertificateConnectsAndTheStreamIsRecorded) {
    TlsProxy proxy;
    ASSERT_NO_FATAL_FAILURE(proxy.start(authority, "right", nginx.port));
    const test::TestProgram& program = test::test_program(true);
    const std::string address = fmt::format("rtmps://127.0.0.1:{}/live/secure", proxy.port);
    auto progress = rtmps_progress(address);
    auto connection = open_secure_traced(
        rtmps_opening(address, progress, test::copy_streams(program), authority.ca()));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    {
        auto p = progress->strict();
        EXPECT_EQ(p->stage, 5);
        EXPECT_TRUE(p->tcp_ms);
        EXPECT_FALSE(p->refused);
    }
    for (test::TestPacket& p : test::copy_packets(program)) {
        ASSERT_EQ(write_stream_packet(*connection, *p.packet, p.slot, p.time_base.num,
                                      p.time_base.den, std::nullopt),
                  0);
    }
    finish_stream_output(*connection);
    { StreamConnection closing = std::move(*connection); }
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (test::probe_file(nginx.recording("secure")).video_frames < program.video_frames &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    nginx.process.stop(SIGQUIT);
    const test::ProbeCounts counts = test::probe_file(nginx.recording("secure"));
    EXPECT_EQ(counts.video_frames, program.video_frames);
    EXPECT_EQ(counts.video_key_frames, program.key_frames);
    EXPECT_GT(counts.audio_frames, 100);
}

}  // namespace
}  // namespace tandra::output::stream
