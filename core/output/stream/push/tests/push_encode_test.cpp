// A whole encode through the engine with its real body and the studio's own sinks, the software
// encoder program and FFmpeg's sound encoder, pushed over RTMP to nginx with its RTMP module
// started by the test: nginx's recording reads back with ffprobe, pictures, key pictures and
// sound.

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/sink/start/sink_start.h"
#include "test_peers.h"
#include "tests/test_program.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using body_test::long_bound;
using body_test::pattern;
using body_test::tone;
constexpr uint32_t fps = body_test::test_fps;
constexpr uint64_t pictures = 90;   // three seconds
constexpr uint64_t blocks = 300;    // three seconds of 10 ms blocks

// The program's pictures and sound in time order, in real time, as a live canvas gives them.
uint64_t feed(EncodeShared& shared) {
    std::optional<Sender<EncodePicture>> picture_sender = shared.engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
    if (!picture_sender) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    uint64_t sent = 0;
    for (uint64_t i = 0; i < pictures; ++i) {
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        while (sound_sender && block < blocks &&
               block * 10'000'000 < 1'000'000'000 * (i + 1) / fps) {
            SoundBlock sound{0, block, tone(block), start + block * 10ms};
            if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                return sent;
            }
            ++block;
        }
        std::this_thread::sleep_until(at);
        EncodePicture picture{{}, at, pattern(i), i, false};
        if (!picture_sender->send_timeout(std::move(picture), long_bound)) {
            return sent;
        }
        ++sent;
    }
    return sent;
}

TEST(PushEncode, AnEncodePushedToNginxIsRecordedWithItsPicturesKeyPicturesAndSound) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    stream::test::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id = add_output(*handle->shared,
                         StreamTarget{fmt::format("rtmp://127.0.0.1:{}/live/encode", nginx.port)},
                         std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    std::optional<SinkSubscription> heard = subscribe_output(*handle->shared, *id);
    ASSERT_TRUE(heard);
    EXPECT_EQ(feed(*handle->shared), pictures);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;
    std::vector<SinkState> states;
    while (auto state = heard->changes.try_recv()) {
        states.push_back(*state);
    }
    EXPECT_TRUE(std::ranges::find(states, SinkState::Live) != states.end());
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), SinkState::Stopped);

    nginx.process.stop(SIGQUIT);
    const stream::test::ProbeCounts counts = stream::test::probe_file(nginx.recording("encode"));
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_EQ(counts.audio_codec, "aac");
    // From the first key picture on, every picture the encode made; a key picture each second.
    EXPECT_GE(counts.video_frames, 60);
    EXPECT_GE(counts.video_key_frames, 2);
    EXPECT_GT(counts.audio_frames, 0);
    ::unsetenv("TANDRA_X264");
}

}  // namespace
}  // namespace tandra::output
