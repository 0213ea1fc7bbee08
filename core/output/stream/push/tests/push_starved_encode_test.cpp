// A whole encode pushed to nginx while a processor too busy for the encoder starves it: the
// software encoder program is held still for seconds mid-stream and again at the stop, while the
// program's pictures and sound still come in real time (the pictures dropped when the encode has no
// room, as the frame clock drops them). Pictures go, but nginx's copy holds the whole of the sound
// without a gap, the push counts no sound as dropped, and the copy is whole a few seconds after the
// stop.

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/sink/start/sink_start.h"
#include "recording_times.h"
#include "test_peers.h"
#include "tests/held_encoder.h"
#include "tests/test_program.h"

namespace tandra::output::starved_push {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using body_test::long_bound;
constexpr uint32_t fps = body_test::test_fps;
constexpr uint64_t seconds_on_air = 5;
constexpr uint64_t held_from = 1;  // the encoder is held from the second second to the fourth
constexpr uint64_t held_until = 3;
constexpr auto held_at_stop = 2s;
// What the push may still send after the stop once the encoder runs again: its drain bound and
// what waits in the system's buffers, with room for a loaded machine.
constexpr double ends_within_seconds = 6.0;
// Behind live: the time the encoder is held, and what waits in the push and the system's buffers.
constexpr double behind_live_seconds = 4.5;

TEST(PushStarvedEncode, AHeldEncoderLosesPicturesButTheServerGetsAllTheSoundInTime) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    stream::test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id = add_output(*handle->shared,
                         StreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/starved", nginx.port)},
                         std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    // The sink's status, kept past the stop that takes the output out of the table.
    const std::optional<OutputEntry> entry = output_table_entry(*handle->shared, *id);
    ASSERT_TRUE(entry && entry->status);
    std::optional<Sender<EncodePicture>> pictures = handle->shared->engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound = *handle->shared->audio->strict();
    ASSERT_TRUE(pictures && sound);

    const auto start = Clock::now();
    uint64_t block = 0;
    std::optional<body_test::HeldEncoder> held;
    double sound_behind = 0;
    for (uint64_t i = 0; i < seconds_on_air * fps; ++i) {
        if (i == held_from * fps) {
            held.emplace();
            ASSERT_EQ(held->count(), 1u);
        }
        if (i == held_until * fps) {
            held.reset();
        }
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        std::this_thread::sleep_until(at);
        if (i % fps == 0) {
            // Once a second: how far the server's copy of the sound is behind the program.
            const stream::test::RecordingTimes now =
                stream::test::recording_times(nginx.recording("starved"));
            if (now.sound_packets > 0) {
                sound_behind = std::max(
                    sound_behind, static_cast<double>(i) / fps - (now.last_sound - now.first));
            }
        }
        for (; block * 10'000'000 < 1'000'000'000 * (i + 1) / fps; ++block) {
            SoundBlock next{0, block, body_test::tone(block), start + block * 10ms};
            ASSERT_TRUE(sound->send_timeout(std::move(next), long_bound))
                << "the sound waited behind the held encoder";
        }
        (void)pictures->try_send(EncodePicture{{}, at, body_test::pattern(i), i, false});
    }
    pictures.reset();
    sound.reset();
    // Held at the stop too: the stop waits for it, then sends what came before within its bound.
    held.emplace();
    const auto stopped = Clock::now();
    std::thread stopping([&] { EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined); });
    std::this_thread::sleep_for(held_at_stop);
    held.reset();
    stopping.join();
    const double stop_seconds =
        std::chrono::duration<double>(Clock::now() - stopped - held_at_stop).count();
    EXPECT_LE(stop_seconds, ends_within_seconds);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;
    EXPECT_GT(stats.skipped + stats.repeated, 0u) << "the held encoder lost pictures";
    const OutputSnapshot output = sink_status_snapshot(*entry->status);
    EXPECT_TRUE(output.status.finished);
    EXPECT_EQ(output.status.sound_dropped.value_or(0), 0u);

    nginx.process.stop(SIGQUIT);
    const stream::test::RecordingTimes at_server =
        stream::test::recording_times(nginx.recording("starved"));
    EXPECT_GT(at_server.frames, 0u);
    EXPECT_EQ(at_server.runs_without_key, 0u);
    // The copy's sound covers the time on air from its first picture on, without a hole.
    EXPECT_GE(at_server.sound_seconds, static_cast<double>(seconds_on_air) - 0.3)
        << at_server.sound_seconds << " s of sound in " << seconds_on_air << " s on air";
    EXPECT_LE(at_server.longest_silence, 0.2);
    EXPECT_LE(sound_behind, behind_live_seconds) << "the server's sound fell behind live";
    ::unsetenv("TANDRA_X264");
}

}  // namespace
}  // namespace tandra::output::starved_push
