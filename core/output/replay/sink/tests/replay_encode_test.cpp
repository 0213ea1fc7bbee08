// A replay buffer added to a whole encode (the software encoder program and FFmpeg's AAC encoder):
// the engine's reply leads to the buffer, the encode's packets fill it, and its clip reads back
// with ffprobe from a keyframe.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "output/encode_body/encode_thread_body.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/replay/clip/save_replay_clip.h"
#include "output/replay/replay_record.h"
#include "testing/ffprobe.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds long_bound{30};
constexpr uint32_t width = 320;
constexpr uint32_t height = 240;
constexpr uint32_t fps = 30;

EncodeSettings small_software_encode() {
    EncodeSettings s;
    s.encoder = "libx264";
    s.width = width;
    s.height = height;
    s.fps_num = fps;
    s.fps_den = 1;
    s.kbps = 800;
    s.keyint_seconds = 1;
    return s;
}

std::shared_ptr<const std::vector<uint8_t>> pattern(uint64_t index) {
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t{width} * height * 4);
    uint8_t* p = pixels->data();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x + 4 * index);
            p[1] = static_cast<uint8_t>(y + 2 * index);
            p[2] = static_cast<uint8_t>((x + y) / 2 + 3 * index);
            p[3] = 255;
        }
    }
    return pixels;
}

std::shared_ptr<const std::vector<float>> tone(uint64_t block) {
    auto samples = std::make_shared<std::vector<float>>(480 * 2);
    for (size_t n = 0; n < 480; ++n) {
        const double t = static_cast<double>(block * 480 + n) / 48000.0;
        const auto v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * t));
        (*samples)[2 * n] = v;
        (*samples)[2 * n + 1] = v;
    }
    return samples;
}

// `pictures` of the program with the sound that goes with them, through senders that wait.
uint64_t feed(EncodeShared& shared, uint64_t pictures) {
    std::optional<Sender<EncodePicture>> picture_sender = shared.engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
    if (!picture_sender || !sound_sender) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    uint64_t sent = 0;
    for (uint64_t i = 0; i < pictures; ++i) {
        while (block * 10'000'000 < 1'000'000'000 * (i + 1) / fps) {
            if (!sound_sender->send_timeout(SoundBlock{0, block, tone(block), start + block * 10ms},
                                            long_bound)) {
                return sent;
            }
            ++block;
        }
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        if (!picture_sender->send_timeout(EncodePicture{{}, at, pattern(i), i, false},
                                          long_bound)) {
            return sent;
        }
        ++sent;
    }
    return sent;
}

class ReplayEncode : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their clips with Debian's ffprobe (scripts/setup installs it)";
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-replay-encode-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(ReplayEncode, TheAddedBufferFillsFromTheEncodeAndSavesAClipFromAKeyframe) {
    auto handle = start_encode(small_software_encode(), default_encode_parts(refuse_sink));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto added = add_replay_buffer(*handle->shared, 3, 64);
    ASSERT_TRUE(added) << fmt_output_error(added.error());
    SharedReplay record = replay_record_of(added->handle);
    ASSERT_TRUE(record);
    {
        auto buffer = record->buffer.strict();
        ASSERT_EQ(buffer->streams().size(), 2u);  // the video and the one sound track
        EXPECT_TRUE(buffer->streams()[0].video);
        EXPECT_EQ(buffer->streams()[1].parameters->codec_id, AV_CODEC_ID_AAC);
        EXPECT_EQ(buffer->seconds(), 3u);
        EXPECT_EQ(buffer->byte_budget(), 64u * 1000000);
        EXPECT_EQ(buffer->keyframe_interval(), 1.0);
    }
    std::optional<OutputSnapshot> starting = output_snapshot(*handle->shared, added->id);
    ASSERT_TRUE(starting);
    EXPECT_EQ(starting->status.phase, "buffering");

    constexpr uint64_t pictures = 6 * fps;
    EXPECT_EQ(feed(*handle->shared, pictures), pictures);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;

    const ReplayStatus status = replay_status(*record);
    EXPECT_GE(status.held_seconds, 3.0 - 1e-6);
    EXPECT_LE(status.held_seconds, 4.0 + 1e-6);
    EXPECT_GE(status.keyframes, 3u);

    auto snapshot = snapshot_replay(*record);
    ASSERT_TRUE(snapshot) << snapshot.error();
    const auto file = folder / "replay.mp4";
    auto saved = save_replay_clip(**snapshot, file);
    ASSERT_TRUE(saved) << fmt_output_error(saved.error());
    const auto video = ffprobe::lines(file,
                             "-count_frames -select_streams v:0 -show_entries "
                             "stream=codec_name,nb_read_frames -of default=nw=1:nk=1");
    ASSERT_EQ(video.size(), 2u);
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], std::to_string(saved->video_frames));
    EXPECT_EQ(saved->video_frames, static_cast<uint64_t>(std::llround(status.held_seconds * fps)));
    const auto first = ffprobe::lines(file,
                             "-select_streams v:0 -read_intervals %+#1 -show_entries "
                             "frame=key_frame -of default=nw=1:nk=1");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], "1");
    const auto sound = ffprobe::lines(file,
                             "-select_streams a:0 -show_entries stream=codec_name,start_time "
                             "-of default=nw=1:nk=1");
    ASSERT_EQ(sound.size(), 2u);
    EXPECT_EQ(sound[0], "aac");
    EXPECT_LE(std::abs(std::stod(sound[1])), 1024.0 / 48000 + 1e-3);
}

TEST_F(ReplayEncode, TheReplaySinkIsCountedAndFinishedWithItsEncode) {
    auto handle = start_encode(small_software_encode(), default_encode_parts(refuse_sink));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto added = add_replay_buffer(*handle->shared, 0, 0);
    ASSERT_TRUE(added) << fmt_output_error(added.error());
    EXPECT_EQ(replay_record_of(added->handle)->buffer.strict()->seconds(), 1u);
    EXPECT_EQ(feed(*handle->shared, fps), fps);
    std::optional<SinkSubscription> heard = subscribe_output(*handle->shared, added->id);
    ASSERT_TRUE(heard);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    std::optional<SinkState> last;
    while (auto phase = heard->changes.try_recv()) {
        last = *phase;
    }
    EXPECT_EQ(last, SinkState::Stopped);
}

}  // namespace
}  // namespace tandra::output
