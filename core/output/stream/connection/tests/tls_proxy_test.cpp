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
#include "tls_peers.h"
#include "test_program.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;
using test::TestAuthority;
using test::TlsProxy;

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
