// A push to nginx with its RTMP module through a link slower than the stream: a relay of the
// test's own on this machine, fed a program of ready-made packets in real time so that no encoder
// stands in the way. Slower than the video, the stream stays live: runs of pictures go, each up to
// a key picture, the sound all arrives in time, the server's copy stays within a few seconds of
// live at every second (read from nginx's recording as it grows) and ends a few seconds after the
// stop, and the status counts exactly the pictures the server never got. Slower than the sound
// alone, sound goes too, and the status counts it and says so while it goes on.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "joined_push.h"
#include "output/stream/policy/push_texts.h"
#include "output/stream/push/push_backlog.h"
#include "paced_program.h"
#include "recording_times.h"
#include "test_peers.h"
#include "testing/throttled_relay.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::long_bound;

constexpr uint64_t sound_bits_per_second = 128'000;  // the test program's AAC
constexpr auto on_air = 15s;
// What "a few seconds" allows, behind live and after the stop: what waits in the push, in the
// system's buffers and in the link's, sent at the link's rate.
constexpr double ends_within_seconds = 6.0;
constexpr double behind_live_seconds = 4.5;
// Sound waits longer than pictures before it goes, and below the sound's rate the system's and
// the link's buffers take about as long again to empty.
constexpr double starved_ends_within_seconds =
    2 * std::chrono::duration<double>(push_backlog_sound_wait).count() + 4.0;

struct SlowLinkRun {
    test::RecordingTimes recorded;
    SinkStatus status;
    uint64_t frames_sent = 0;
    uint64_t sound_sent = 0;
    double seconds_sent = 0;
    double ended_after_stop = 0;  // seconds from the stop to the relay's last byte
    // The most the server's copy was behind what the push had been handed, read once a second
    // while on air once the server had any: its last picture's end, and its last sound's (a
    // dropped run of pictures counts as behind while it lasts).
    double pictures_behind = 0;
    double sound_behind = 0;
    // Reads while on air, once sound had gone, whose status said nothing of it.
    int reads_without_sound_note = 0;
};

// The program with its video at `video_bits_per_second` pushed through a relay at
// `link_bits_per_second` for the time on air, then stopped (its channel ended).
SlowLinkRun push_through_slow_link(uint64_t video_bits_per_second, uint64_t link_bits_per_second,
                                   const std::string& key) {
    SlowLinkRun run;
    test::NginxRtmp nginx;
    nginx.start();
    if (::testing::Test::HasFatalFailure()) {
        return run;
    }
    test::PacedProgram program(test::test_program(true), video_bits_per_second);
    tandra::testing::ThrottledRelay relay(nginx.port, link_bits_per_second);
    EXPECT_NE(relay.port(), 0);

    PacketChannel channel = make_packet_channel(0, 1200);
    StreamPushJob job =
        test::paced_push_job(program, std::move(channel.receiver),
                             fmt::format("rtmp://127.0.0.1:{}/live/{}", relay.port(), key));
    const auto status = job.status;
    const auto connected = job.connected;
    test::JoinedPush push(std::move(job));
    EXPECT_TRUE(test::start_once_connected(program, *connected, std::move(channel.sender)))
        << "the push never connected";
    const auto off_air = Clock::now() + on_air;
    while (Clock::now() < off_air) {
        std::this_thread::sleep_for(1s);
        const double live = program.seconds_sent();
        const test::RecordingTimes now = test::recording_times(nginx.recording(key));
        if (now.frames > 0) {
            run.pictures_behind = std::max(run.pictures_behind, live - now.last_picture);
        }
        if (now.sound_packets > 0) {
            run.sound_behind = std::max(run.sound_behind, live - now.last_sound);
        }
        const SinkStatus read = *lock_sink_status(*status);
        if (read.sound_dropped.value_or(0) > 0 && read.note != sound_left_out_text) {
            ++run.reads_without_sound_note;
        }
    }
    program.finish();
    const auto stopped = Clock::now();
    const auto bound = stopped + long_bound;
    while ((!lock_sink_status(*status)->finished || relay.relaying()) && Clock::now() < bound) {
        std::this_thread::sleep_for(10ms);
    }
    run.ended_after_stop = std::chrono::duration<double>(Clock::now() - stopped).count();
    push.join();
    run.status = *lock_sink_status(*status);
    run.frames_sent = program.frames_sent();
    run.sound_sent = program.sound_sent();
    run.seconds_sent = program.seconds_sent();
    nginx.process.stop(SIGQUIT);
    run.recorded = test::recording_times(nginx.recording(key));
    return run;
}

TEST(PushCongestion, ALinkSlowerThanTheVideoLosesRunsOfPicturesAndKeepsAllTheSoundInTime) {
    // The link at 40 % of the video's rate, three times the sound's.
    constexpr uint64_t link = 3 * sound_bits_per_second;
    const SlowLinkRun run = push_through_slow_link(link * 10 / 4, link, "slow");
    ASSERT_FALSE(HasFatalFailure());
    const test::RecordingTimes& at_server = run.recorded;
    EXPECT_GE(at_server.sound_seconds, 0.9 * run.seconds_sent)
        << at_server.sound_seconds << " s of sound in " << run.seconds_sent << " s on air";
    EXPECT_LE(at_server.longest_silence, 0.2);
    EXPECT_LE(run.ended_after_stop, ends_within_seconds);
    EXPECT_LE(run.pictures_behind, behind_live_seconds);
    EXPECT_LE(run.sound_behind, behind_live_seconds);
    // Pictures went, and only whole runs of them: every run the server got starts on a key.
    ASSERT_TRUE(run.status.frames_dropped.has_value());
    EXPECT_GT(*run.status.frames_dropped, 0u);
    EXPECT_EQ(*run.status.frames_dropped, run.frames_sent - at_server.frames)
        << at_server.frames << " of " << run.frames_sent << " pictures at the server";
    EXPECT_GT(at_server.frames, 0u);
    EXPECT_EQ(at_server.runs_without_key, 0u);
    EXPECT_EQ(run.status.sound_dropped, 0u);
    EXPECT_EQ(at_server.sound_packets, run.sound_sent);
    EXPECT_EQ(run.status.dropped, *run.status.frames_dropped);
    EXPECT_EQ(run.status.phase, "stopped");
    EXPECT_TRUE(run.status.finished);
}

// The link at one and a half times the sound's rate, a fifth of the video's: few pictures get
// through, but the sound all does, within a few seconds of live at every second, and the server's
// copy ends a few seconds after the stop.
TEST(PushCongestion, ALinkJustOverTheSoundsRateKeepsTheSoundAndStaysNearLive) {
    constexpr uint64_t link = sound_bits_per_second * 3 / 2;
    const SlowLinkRun run = push_through_slow_link(link * 5, link, "narrow");
    ASSERT_FALSE(HasFatalFailure());
    const test::RecordingTimes& at_server = run.recorded;
    EXPECT_EQ(run.status.sound_dropped, 0u);
    EXPECT_EQ(at_server.sound_packets, run.sound_sent);
    EXPECT_LE(at_server.longest_silence, 0.2);
    EXPECT_LE(run.sound_behind, behind_live_seconds);
    EXPECT_LE(run.ended_after_stop, ends_within_seconds);
    ASSERT_TRUE(run.status.frames_dropped.has_value());
    EXPECT_EQ(*run.status.frames_dropped, run.frames_sent - at_server.frames)
        << at_server.frames << " of " << run.frames_sent << " pictures at the server";
    EXPECT_EQ(at_server.runs_without_key, 0u);
}

TEST(PushCongestion, ALinkSlowerThanTheSoundAloneLosesSoundTooAndSaysSo) {
    const SlowLinkRun run =
        push_through_slow_link(sound_bits_per_second * 4, sound_bits_per_second * 3 / 4, "starved");
    ASSERT_FALSE(HasFatalFailure());
    const test::RecordingTimes& at_server = run.recorded;
    ASSERT_TRUE(run.status.sound_dropped.has_value());
    EXPECT_GT(*run.status.sound_dropped, 0u);
    EXPECT_EQ(*run.status.sound_dropped, run.sound_sent - at_server.sound_packets)
        << at_server.sound_packets << " of " << run.sound_sent << " sound packets at the server";
    ASSERT_TRUE(run.status.frames_dropped.has_value());
    EXPECT_EQ(*run.status.frames_dropped, run.frames_sent - at_server.frames);
    EXPECT_EQ(run.status.dropped, *run.status.frames_dropped + *run.status.sound_dropped);
    // Said as long as it goes on, though one write at such a link takes seconds and sound goes
    // seconds apart; and still said at the end.
    EXPECT_EQ(run.reads_without_sound_note, 0);
    EXPECT_EQ(run.status.note, sound_left_out_text);
    EXPECT_LE(run.ended_after_stop, starved_ends_within_seconds);
    EXPECT_EQ(at_server.runs_without_key, 0u);
}

}  // namespace
}  // namespace tandra::output::stream
