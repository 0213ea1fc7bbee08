#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "output/errors/output_error.h"
#include "output/errors/output_log.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/stream/connection/stream_connection.h"
#include "output/stream/gate/start_gate.h"
#include "output/stream/policy/push_policy.h"
#include "scripted_rtmp_server.h"
#include "test_peers.h"
#include "test_program.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;

// A loopback TCP port that takes connections into its backlog and never answers.
struct SilentServer {
    int fd = -1;
    uint16_t port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 8), 0);
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size), 0);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

StreamOpening opening_for(const std::string& address, std::chrono::nanoseconds limit,
                          SharedProgress progress, std::vector<StreamParameters> streams) {
    StreamOpening o;
    o.address = address;
    o.streams = std::move(streams);
    o.stop = cancel_flag_new();
    o.abort = cancel_flag_new();
    o.time_limit = limit;
    o.progress = std::move(progress);
    return o;
}

SharedProgress progress_for(const std::string& address) {
    ConnectProgress p;
    p.label = stream_destination_label(address);
    p.secure = address.starts_with("rtmps://");
    return make_connect_progress(std::move(p));
}

// Opens as the connect thread does: its own listener feeds the trace.
std::expected<StreamConnection, int> open_traced(StreamOpening opening) {
    install_ffmpeg_log();
    auto guard = connect_log_listener(opening.progress);
    return open_stream_output(std::move(opening));
}

bool any_line_has(std::string_view part) {
    for (const std::string& line : recent_output_lines()) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}

// Writes every packet through a start gate, as the push does; at real time when `paced`.
void write_program(StreamConnection& connection, std::vector<test::TestPacket> packets,
                   bool paced) {
    StartGate<test::TestPacket> gate;
    const auto start = std::chrono::steady_clock::now();
    for (test::TestPacket& p : packets) {
        if (paced) {
            const double t = gate_packet_seconds(p.packet.get(), p.time_base.num, p.time_base.den);
            std::this_thread::sleep_until(start + std::chrono::duration<double>(t));
        }
        std::vector<test::TestPacket> out;
        std::vector<uint64_t> dropped;
        gate.gate_packet(std::move(p), out, dropped);
        for (uint64_t slot : dropped) {
            EXPECT_NE(slot, 0U);  // only the encoder's priming sound, older than the first picture
        }
        for (test::TestPacket& o : out) {
            ASSERT_EQ(write_stream_packet(connection, *o.packet, o.slot, o.time_base.num,
                                          o.time_base.den, std::nullopt),
                      0);
        }
    }
}

TEST(StreamConnection, FormatBySchemeAsWritten) {
    EXPECT_STREQ(stream_format_for("srt://host:9000"), "mpegts");
    EXPECT_STREQ(stream_format_for("rtmp://host/app/key"), "flv");
    EXPECT_STREQ(stream_format_for("rtmps://host/app/key"), "flv");
    EXPECT_STREQ(stream_format_for("SRT://host:9000"), "flv");  // compared exactly
    EXPECT_STREQ(stream_format_for("srt:/"), "flv");
}

TEST(StreamConnection, AnAddressWithANulByteFailsAtOnce) {
    using namespace std::string_literals;
    auto result = open_stream_output(opening_for("rtmp://127.0.0.1/live\0/key"s, 5s, nullptr, {}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AVERROR(EINVAL));
}

// FFmpeg asks before every transfer of a write, several times a packet: no check may pause, or
// the pauses cap what the connection carries. The deadline, the stop and the abort end a call.
TEST(StreamConnection, TheInterruptCheckNeverPausesAndEndsACallAtItsDeadlineOrAStop) {
    for (const char* ending : {"deadline", "stop", "abort"}) {
        SCOPED_TRACE(ending);
        auto now = std::chrono::steady_clock::time_point{} + 1h;
        int pauses = 0;
        GuardClock clock;
        clock.now = [&now] { return now; };
        clock.sleep = [&pauses](std::chrono::nanoseconds) { ++pauses; };
        StreamInterrupt state{interrupt_guard_new(5, 0, cancel_flag_new(), clock),
                              cancel_flag_new()};
        for (int i = 0; i < 100; ++i) {
            now += 10us;
            EXPECT_EQ(stream_interrupt_check(&state), 0);
        }
        EXPECT_EQ(pauses, 0);
        if (std::string_view(ending) == "deadline") {
            now += 5s;
        } else {
            cancel_flag_set(std::string_view(ending) == "stop" ? state.guard->cancel : state.abort);
        }
        EXPECT_EQ(stream_interrupt_check(&state), 1);
    }
}

TEST(StreamConnection, RtmpPushIsRecordedByNginx) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    ASSERT_GT(program.video_frames, 0);
    const std::string key = "sekrit-key-31";
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/{}", nginx.port, key);
    auto progress = progress_for(address);
    const auto before = std::chrono::steady_clock::now();
    StreamOpening opening = opening_for(address, 10s, progress, test::copy_streams(program));
    opening.send_buffer_bytes = 64 * 1024;
    auto connection = open_traced(std::move(opening));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    EXPECT_LT(std::chrono::steady_clock::now() - before, long_bound);
    EXPECT_STREQ(connection->format_name(), "flv");
    // The send buffer asked for reaches FFmpeg's TCP through its RTMP.
    EXPECT_TRUE(connection->unused_options().empty())
        << fmt::format("{}", fmt::join(connection->unused_options(), ", "));
    {
        auto p = progress->strict();
        EXPECT_EQ(p->stage, 5);
        ASSERT_TRUE(p->peer);
        EXPECT_EQ(socket_text(*p->peer), fmt::format("127.0.0.1:{}", nginx.port));
        EXPECT_TRUE(p->tcp_ms);
        EXPECT_TRUE(p->rtmp_ms);
        EXPECT_FALSE(p->refused);
    }
    EXPECT_TRUE(
        any_line_has(fmt::format("[tandra-out] rtmp://127.0.0.1:{}: TCP connected to "
                                 "127.0.0.1:{} from 127.0.0.1 (the system's choice)",
                                 nginx.port, nginx.port)));
    EXPECT_TRUE(any_line_has(
        fmt::format("[tandra-out] rtmp://127.0.0.1:{}: RTMP connected in", nginx.port)));
    write_program(*connection, test::copy_packets(program), false);
    finish_stream_output(*connection);
    { StreamConnection closing = std::move(*connection); }
    // nginx writes what it records as it comes: wait until the whole program is there.
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (test::probe_file(nginx.recording(key)).video_frames < program.video_frames &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    nginx.process.stop(SIGQUIT);
    const test::ProbeCounts counts = test::probe_file(nginx.recording(key));
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_EQ(counts.video_frames, program.video_frames);
    EXPECT_EQ(counts.video_key_frames, program.key_frames);
    EXPECT_EQ(counts.audio_codec, "aac");
    EXPECT_GT(counts.audio_frames, 100);  // 3 s of 1024-sample blocks at 48 kHz
    for (const std::string& line : recent_output_lines()) {
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    }
}

TEST(StreamConnection, SrtPushIsReceivedBySrtLiveTransmit) {
    test::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start());
    const test::TestProgram& program = test::test_program(false);
    ASSERT_GT(program.video_frames, 0);
    const std::string address = fmt::format("srt://127.0.0.1:{}?mode=caller", srt.port);
    auto progress = progress_for(address);
    auto connection =
        open_stream_output(opening_for(address, 10s, progress, test::copy_streams(program)));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    EXPECT_STREQ(connection->format_name(), "mpegts");
    EXPECT_EQ(progress->strict()->stage, 5);
    write_program(*connection, test::copy_packets(program), true);
    finish_stream_output(*connection);
    { StreamConnection closing = std::move(*connection); }
    // The listener writes what it receives as it comes: wait until the whole program is there.
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (test::probe_file(srt.received()).video_frames < program.video_frames &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    srt.process.stop(SIGINT);
    const test::ProbeCounts counts = test::probe_file(srt.received());
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_EQ(counts.video_frames, program.video_frames);
    EXPECT_EQ(counts.video_key_frames, program.key_frames);
    EXPECT_EQ(counts.audio_codec, "aac");
    EXPECT_GT(counts.audio_frames, 100);
}

TEST(StreamConnection, ADeadPortIsRefusedWithinTheLimitAndClassifiedAsUnreachable) {
    const uint16_t port = test::free_tcp_port();
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/key", port);
    auto progress = progress_for(address);
    const auto before = std::chrono::steady_clock::now();
    auto result = open_traced(opening_for(address, 5s, progress, {}));
    const auto took = std::chrono::steady_clock::now() - before;
    ASSERT_FALSE(result);
    EXPECT_LT(took, 5s);
    EXPECT_EQ(result.error(), AVERROR(ECONNREFUSED));
    EXPECT_EQ(classify_push_failure(result.error(), false), PushFailureClass::Connection);
    FailedAttempt attempt;
    attempt.error = result.error();
    attempt.progress = *progress->strict();
    attempt.time_limit = 5s;
    attempt.attempt = 1;
    EXPECT_EQ(attempt.progress.stage, 1);
    EXPECT_EQ(attempt.progress.detail, "TCP: Connection refused");
    SinkStatusCell cell;
    PushRetryState state;
    log_failed_attempt(state, attempt);
    EXPECT_EQ(decide_after_failed_attempt(cell, state, attempt.error, false, 30s),
              PushDecision::Retry);
    EXPECT_EQ(lock_sink_status(cell)->note, std::string(reach_text) + "; trying again");
    EXPECT_TRUE(
        any_line_has(fmt::format("[tandra-out] rtmp://127.0.0.1:{}: connection attempt 1 "
                                 "failed after",
                                 port)));
}

TEST(StreamConnection, AServerThatNeverAnswersEndsTheOpeningAtItsLimit) {
    SilentServer silent;
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/key", silent.port);
    auto progress = progress_for(address);
    const auto before = std::chrono::steady_clock::now();
    auto result = open_traced(opening_for(address, 1500ms, progress, {}));
    const auto took = std::chrono::steady_clock::now() - before;
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AVERROR_EXIT);
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, long_bound);
    const ConnectProgress p = *progress->strict();
    EXPECT_EQ(p.stage, 3);  // TCP connected; the RTMP handshake got no answer
    SinkStatusCell cell;
    PushRetryState state;
    FailedAttempt attempt{AVERROR_EXIT, p, false, true, 1500ms, 1};
    log_failed_attempt(state, attempt);
    decide_after_failed_attempt(cell, state, AVERROR_EXIT, false, 30s);
    EXPECT_EQ(lock_sink_status(cell)->note, std::string(answer_text) + "; trying again");
    EXPECT_TRUE(any_line_has(fmt::format(
        "[tandra-out] rtmp://127.0.0.1:{}: connection attempt 1 gave up after", silent.port)));
}

TEST(StreamConnection, AStopEndsAHangingOpeningAndSoDoesAnAbort) {
    for (const bool use_stop : {true, false}) {
        SilentServer silent;
        const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/key", silent.port);
        StreamOpening opening = opening_for(address, 60s, progress_for(address), {});
        CancelFlag flag = use_stop ? opening.stop : opening.abort;
        std::thread setter([flag] {
            std::this_thread::sleep_for(200ms);
            cancel_flag_set(flag);
        });
        const auto before = std::chrono::steady_clock::now();
        auto result = open_traced(std::move(opening));
        const auto took = std::chrono::steady_clock::now() - before;
        setter.join();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), AVERROR_EXIT);
        EXPECT_LT(took, long_bound);
    }
}

TEST(StreamConnection, AServerThatStopsReadingFailsTheWriteAtItsDeadline) {
    test::ScriptedRtmpServer server;
    ASSERT_NO_FATAL_FAILURE(server.start("stall"));
    const test::TestProgram& program = test::test_program(true);
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/stall", server.port);
    StreamOpening opening =
        opening_for(address, 10s, progress_for(address), test::copy_streams(program));
    // A small send buffer of its own: the stall shows after a few packets.
    opening.extra_options.emplace_back("send_buffer_size", "16384");
    auto connection = open_stream_output(std::move(opening));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    int failure = 0;
    std::chrono::steady_clock::duration longest{};
    for (int64_t round = 0; failure == 0 && round < 100; ++round) {
        for (test::TestPacket& p : test::copy_packets(program)) {
            const int64_t shift =
                round * (test::program_seconds + 1) * p.time_base.den / p.time_base.num;
            p.packet->pts += shift;
            p.packet->dts += shift;
            const auto before = std::chrono::steady_clock::now();
            failure = write_stream_packet(*connection, *p.packet, p.slot, p.time_base.num,
                                          p.time_base.den, std::nullopt);
            longest = std::max(longest, std::chrono::steady_clock::now() - before);
            if (failure != 0)
                break;
        }
    }
    ASSERT_NE(failure, 0);
    SCOPED_TRACE(ffmpeg_error_text(failure));
    EXPECT_GE(longest, 4500ms);  // the write waited for its 5 s deadline
    EXPECT_LT(longest, long_bound);
    EXPECT_EQ(classify_push_failure(failure, false), PushFailureClass::Connection);
    // Ending the stream and closing on the stalled server are bounded too (5 s each).
    const auto closing_started = std::chrono::steady_clock::now();
    finish_stream_output(*connection);
    { StreamConnection closing = std::move(*connection); }
    EXPECT_LT(std::chrono::steady_clock::now() - closing_started, long_bound);
}

TEST(StreamConnection, APacketWithoutDataIsInvalidAndEndsThePushAsUnsendable) {
    test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const test::TestProgram& program = test::test_program(true);
    const std::string address = fmt::format("rtmp://127.0.0.1:{}/live/empty", nginx.port);
    auto connection = open_stream_output(
        opening_for(address, 10s, progress_for(address), test::copy_streams(program)));
    ASSERT_TRUE(connection);
    AVPacket* empty = av_packet_alloc();
    const int result = write_stream_packet(*connection, *empty, 0, 1, 30, std::nullopt);
    av_packet_free(&empty);
    EXPECT_EQ(result, AVERROR_INVALIDDATA);
    SinkStatusCell cell;
    PushRetryState state;
    EXPECT_EQ(decide_after_failed_write(cell, state, result, false, 30s), PushDecision::Ended);
    EXPECT_EQ(lock_sink_status(cell)->error, unsendable_text);
}

}  // namespace
}  // namespace tandra::output::stream
