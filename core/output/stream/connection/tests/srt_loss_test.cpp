#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include <fmt/format.h>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/stream/connection/stream_connection.h"
#include "output/stream/policy/push_policy.h"
#include "test_peers.h"
#include "test_program.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using test::long_bound;

StreamOpening srt_opening(uint16_t port, const test::TestProgram& program) {
    StreamOpening o;
    o.address = fmt::format("srt://127.0.0.1:{}?mode=caller", port);
    o.streams = test::copy_streams(program);
    o.stop = cancel_flag_new();
    o.abort = cancel_flag_new();
    o.time_limit = 10s;
    return o;
}

TEST(SrtLoss, AListenerThatDiesFailsTheWritesAsALostConnectionAndANewOneTakesTheNextAttempt) {
    test::SrtListener first;
    ASSERT_NO_FATAL_FAILURE(first.start());
    const test::TestProgram& program = test::test_program(false);
    auto connection = open_stream_output(srt_opening(first.port, program));
    ASSERT_TRUE(connection) << ffmpeg_error_text(connection.error());
    first.process.stop(SIGKILL);
    test::UdpPortHold hold(first.port);
    int failure = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int64_t round = 0; failure == 0 && std::chrono::steady_clock::now() < start + long_bound;
         ++round) {
        for (test::TestPacket& p : test::copy_packets(program)) {
            const int64_t shift =
                round * (test::program_seconds + 1) * p.time_base.den / p.time_base.num;
            p.packet->pts += shift;
            p.packet->dts += shift;
            failure = write_stream_packet(*connection, *p.packet, p.slot, p.time_base.num,
                                          p.time_base.den, std::nullopt);
            if (failure != 0)
                break;
            std::this_thread::sleep_for(5ms);
        }
    }
    ASSERT_NE(failure, 0);
    SCOPED_TRACE(ffmpeg_error_text(failure));
    EXPECT_EQ(classify_push_failure(failure, false, PushProtocol::Srt),
              PushFailureClass::Connection)
        << failure;
    { StreamConnection dropped = std::move(*connection); }

    // The listener comes back on the same port: the next attempt connects and its stream arrives.
    test::SrtListener second;
    hold.release();
    ASSERT_NO_FATAL_FAILURE(second.start(first.port));
    auto again = open_stream_output(srt_opening(second.port, program));
    ASSERT_TRUE(again) << ffmpeg_error_text(again.error());
    for (test::TestPacket& p : test::copy_packets(program)) {
        ASSERT_EQ(write_stream_packet(*again, *p.packet, p.slot, p.time_base.num, p.time_base.den,
                                      std::nullopt),
                  0);
        std::this_thread::sleep_for(2ms);
    }
    finish_stream_output(*again);
    { StreamConnection closing = std::move(*again); }
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (test::probe_file(second.received()).video_frames < program.video_frames &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(100ms);
    }
    second.process.stop(SIGINT);
    EXPECT_EQ(test::probe_file(second.received()).video_frames, program.video_frames);
}

}  // namespace
}  // namespace tandra::output::stream
