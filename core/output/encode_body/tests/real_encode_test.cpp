// Whole encodes through the engine with its real body: the software encoder program and FFmpeg's
// sound encoders, a recording sink writing a file, and Debian's ffprobe reading it back.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "output/encode_body/encode_thread_body.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "tests/held_encoder.h"
#include "tests/recording_sink.h"
#include "testing/ffprobe.h"
#include "tests/test_program.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

using body_test::encoder_processes;
using body_test::long_bound;
using body_test::pattern;
using body_test::tone;
constexpr uint32_t fps = body_test::test_fps;
constexpr uint64_t pictures_in_program = 60;  // two seconds
constexpr uint64_t blocks_in_program = 200;   // two seconds of 10 ms blocks

class RealEncode : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-encode-body-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their files with Debian's ffprobe (scripts/setup installs it)";
    }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        std::filesystem::remove_all(folder);
    }

    static EncodeSettings settings() { return body_test::small_software_encode(); }

    // The program's pictures and sound, in time order, through senders that wait for room.
    // Stops early when `between` says so (after each picture) or the encode takes no more.
    template <typename Between>
    static uint64_t feed(EncodeShared& shared, uint64_t pictures, Between between) {
        std::optional<Sender<EncodePicture>> picture_sender =
            shared.engine.strict()->picture_sender;
        std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
        if (!picture_sender) {
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        uint64_t block = 0;
        uint64_t sent = 0;
        for (uint64_t i = 0; i < pictures; ++i) {
            const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
            while (sound_sender && block < blocks_in_program &&
                   block * 10'000'000 < 1'000'000'000 * (i + 1) / fps) {
                SoundBlock sound{0, block, tone(block), start + block * 10ms};
                if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                    return sent;
                }
                ++block;
            }
            EncodePicture picture{{}, at, pattern(i), i, false};
            if (!picture_sender->send_timeout(std::move(picture), long_bound)) {
                return sent;
            }
            ++sent;
            if (!between(i)) {
                break;
            }
        }
        while (sound_sender && block < blocks_in_program && sent == pictures) {
            SoundBlock sound{0, block, tone(block), start + block * 10ms};
            if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                break;
            }
            ++block;
        }
        return sent;
    }

    std::filesystem::path folder;
};

TEST_F(RealEncode, TwoSecondsOfPictureAndToneMakeAWholeFile) {
    auto handle = start_encode(settings(), default_encode_parts(body_test::recording_sinks()));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    EXPECT_FALSE(handle->watch_warning);
    const std::filesystem::path file = folder / "program.flv";
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());

    EXPECT_EQ(feed(*handle->shared, pictures_in_program, [](uint64_t) { return true; }),
              pictures_in_program);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;
    EXPECT_EQ(stats.encoder, "x264");
    EXPECT_EQ(stats.frames, pictures_in_program);

    const std::vector<std::string> video =
        ffprobe::lines_of(ffprobe::text(file,
                       "-count_frames -select_streams v:0 -show_entries "
                       "stream=codec_name,nb_read_frames,r_frame_rate -of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 3u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], "30/1");
    EXPECT_EQ(ffprobe::count_of(video[2]), pictures_in_program);

    const std::vector<std::string> keys = ffprobe::lines_of(
        ffprobe::text(file, "-select_streams v:0 -show_entries frame=key_frame -of default=nw=1:nk=1"));
    ASSERT_EQ(keys.size(), pictures_in_program);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], i % fps == 0 ? "1" : "0") << "picture " << i;
    }

    const std::vector<std::string> sound =
        ffprobe::lines_of(ffprobe::text(file,
                       "-count_packets -select_streams a:0 -show_entries "
                       "stream=codec_name,sample_rate,nb_read_packets -of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 3u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(sound[0], "aac");
    EXPECT_EQ(sound[1], "48000");
    const double seconds = static_cast<double>(ffprobe::count_of(sound[2])) * 1024 / 48000;
    EXPECT_NEAR(seconds, 2.0, 0.05);
}

// A stop comes while the last pictures are still being drawn: the sound mixed for those instants
// has come, two seconds of it against one of pictures. The file ends with its last picture.
TEST_F(RealEncode, TheSoundEndsWithTheLastPicture) {
    auto handle = start_encode(settings(), default_encode_parts(body_test::recording_sinks()));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const std::filesystem::path file = folder / "ends.flv";
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());

    EXPECT_EQ(feed(*handle->shared, fps, [](uint64_t) { return true; }), fps);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const std::vector<std::string> sound = ffprobe::lines_of(ffprobe::text(
        file, "-count_packets -select_streams a:0 -show_entries stream=nb_read_packets -of "
              "default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 1u) << ffprobe::text(file, "-show_streams");
    const double seconds = static_cast<double>(ffprobe::count_of(sound[0])) * 1024 / 48000;
    EXPECT_NEAR(seconds, 1.0, 0.03) << "one AAC frame of the last sound at most";
}

TEST_F(RealEncode, AnOpusOutputCarriesTheTone) {
    const std::filesystem::path file = folder / "opus.mkv";
    auto handle = start_encode(settings(), default_encode_parts(body_test::recording_sinks(file)));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id = add_output(*handle->shared, OpusTarget{0}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());

    EXPECT_EQ(feed(*handle->shared, pictures_in_program, [](uint64_t) { return true; }),
              pictures_in_program);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;

    const std::vector<std::string> video =
        ffprobe::lines_of(ffprobe::text(file,
                       "-count_frames -select_streams v:0 -show_entries "
                       "stream=codec_name,nb_read_frames,r_frame_rate -of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 3u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], "30/1");
    EXPECT_EQ(ffprobe::count_of(video[2]), pictures_in_program);

    const std::vector<std::string> sound =
        ffprobe::lines_of(ffprobe::text(file,
                       "-count_packets -select_streams a -show_entries "
                       "stream=codec_name,sample_rate,nb_read_packets -of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 3u) << "one sound stream, Opus: " << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(sound[0], "opus");
    EXPECT_EQ(sound[1], "48000");
    const double seconds = static_cast<double>(ffprobe::count_of(sound[2])) * 960 / 48000;
    EXPECT_NEAR(seconds, 2.0, 0.05);
}

TEST_F(RealEncode, AKilledEncoderIsRestartedUntilItsFourthStop) {
    auto handle = start_encode(settings(), default_encode_parts(body_test::recording_sinks()));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const std::filesystem::path file = folder / "killed.flv";
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());

    std::optional<SinkSubscription> heard = subscribe_output(*handle->shared, *id);
    ASSERT_TRUE(heard);

    // A process is killed only once it has taken pictures: the encode finished two pictures
    // after it was seen, so it is past its start (a start cut short is a failed restart).
    int kills = 0;
    std::set<int> killed;
    std::optional<std::pair<int, uint64_t>> seen;  // the process and the frames done then
    const auto waited_since = std::chrono::steady_clock::now();
    feed(*handle->shared, 100000, [&](uint64_t) {
        if (std::chrono::steady_clock::now() - waited_since > 4 * long_bound) {
            return false;
        }
        if (kills == 4) {
            return true;  // pictures go on until the encode gives up
        }
        if (!seen) {
            std::set<int> running = encoder_processes();
            for (int pid : killed)
                running.erase(pid);
            if (running.size() == 1) {
                seen = std::pair{*running.begin(), encode_stats(*handle->shared).frames};
            }
            return true;
        }
        if (encode_stats(*handle->shared).frames < seen->second + 2) {
            return true;
        }
        ::kill(seen->first, SIGKILL);
        killed.insert(seen->first);
        seen.reset();
        ++kills;
        return true;
    });
    EXPECT_EQ(kills, 4);
    stop_encode(*handle);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_EQ(stats.encoder_restarts, 3u);
    ASSERT_TRUE(stats.encoder_note);
    EXPECT_NE(stats.encoder_note->find("restarted"), std::string::npos) << *stats.encoder_note;
    ASSERT_TRUE(stats.error);
    EXPECT_NE(stats.error->find("the x264 encoder (tandra-x264) stopped 4 times in 30 s"),
              std::string::npos)
        << *stats.error;
    EXPECT_TRUE(encoder_processes().empty());
    // The output ended with the encoder's failure, never as a clean stop.
    std::optional<SinkState> last;
    while (auto phase = heard->changes.try_recv())
        last = *phase;
    EXPECT_EQ(last, SinkState::Failed);
}

}  // namespace
}  // namespace tandra::output
