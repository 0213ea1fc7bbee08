#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "output/errors/output_error.h"
#include "output/errors/output_log.h"
#include "output/stream/connection/stream_connection.h"
#include "output/stream/policy/push_policy.h"
#include "scripted_rtmp_server.h"
#include "test_peers.h"

extern "C" {
#include <libavutil/error.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;

TEST(RtmpRefusal, APublishAnsweredWithBadNameEndsThePushAsRefused) {
    test::ScriptedRtmpServer server;
    ASSERT_NO_FATAL_FAILURE(server.start("badname"));
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/taken-key", server.port);
    ConnectProgress start;
    start.label = stream_destination_label(address);
    auto progress = make_connect_progress(std::move(start));
    StreamOpening opening;
    opening.address = address;
    opening.stop = cancel_flag_new();
    opening.abort = cancel_flag_new();
    opening.time_limit = 10s;
    opening.progress = progress;
    install_ffmpeg_log();
    // Opened as the connect thread does, its listener feeding the attempt's trace.
    auto result = [&] {
        auto guard = connect_log_listener(progress);
        return open_stream_output(std::move(opening));
    }();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AVERROR(EPERM));
    FailedAttempt attempt;
    attempt.error = result.error();
    attempt.progress = *progress->strict();
    attempt.time_limit = 10s;
    attempt.attempt = 1;
    EXPECT_TRUE(attempt.progress.refused);
    EXPECT_EQ(attempt.progress.stage, 4);  // the server took the connection, not the stream
    SinkStatusCell cell;
    PushRetryState state;
    log_failed_attempt(state, attempt);
    EXPECT_EQ(decide_after_failed_attempt(cell, state, attempt.error, false, 30s),
              PushDecision::Ended);
    const SinkStatus s = *lock_sink_status(cell);
    EXPECT_EQ(s.phase, "refused");
    EXPECT_EQ(s.error, refused_text);
    EXPECT_TRUE(s.finished);
    for (const std::string& line : recent_output_lines()) {
        EXPECT_EQ(line.find("taken-key"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tandra::output::stream
