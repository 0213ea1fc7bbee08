// Whole encodes through the engine with its real body and the studio's own sinks: the software
// encoder program, FFmpeg's sound encoders, the muxer writing fragmented MP4 and Matroska, and
// Debian's ffprobe reading them back. Also: a sink whose writer never answers its start leaves the
// encode thread free, and a file named as a stream address is refused and left as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "output/encode_body/encode_thread_body.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/engine/requests/output_removal.h"
#include "output/sink/start/sink_start.h"
#include "testing/ffprobe.h"
#include "tests/test_program.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

using body_test::long_bound;
using body_test::pattern;
using body_test::tone;
constexpr uint32_t fps = body_test::test_fps;
constexpr uint64_t pictures_in_program = 60;  // two seconds
constexpr uint64_t blocks_in_program = 200;   // two seconds of 10 ms blocks

class RealSink : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-sink-start-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their files with Debian's ffprobe (scripts/setup installs it)";
    }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        std::filesystem::remove_all(folder);
    }

    // The program's pictures and sound in time order, through senders that wait for room.
    static uint64_t feed(EncodeShared& shared, uint64_t pictures) {
        const auto start = std::chrono::steady_clock::now();
        uint64_t block = 0;
        return feed_span(shared, 0, pictures, start, block, true, blocks_in_program);
    }

    // Pictures `from` to `to` (not included) with the sound that goes with them; the sound after
    // the last picture too when `last`.
    static uint64_t feed_span(EncodeShared& shared, uint64_t from, uint64_t to,
                              std::chrono::steady_clock::time_point start, uint64_t& block,
                              bool last, uint64_t blocks) {
        std::optional<Sender<EncodePicture>> picture_sender =
            shared.engine.strict()->picture_sender;
        std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
        if (!picture_sender) {
            return 0;
        }
        uint64_t sent = 0;
        for (uint64_t i = from; i < to; ++i) {
            const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
            while (sound_sender && block < blocks &&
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
        }
        while (last && sound_sender && block < blocks) {
            SoundBlock sound{0, block, tone(block), start + block * 10ms};
            if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                break;
            }
            ++block;
        }
        return sent;
    }

    // Encodes the two-second program into `target`; the output ends as stopped.
    void record(OutputTarget target) {
        auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
        EXPECT_TRUE(handle) << fmt_output_error(handle.error());
        if (!handle) {
            return;
        }
        auto id =
            add_output(*handle->shared, std::move(target), std::nullopt, 0, 0ns, std::nullopt);
        EXPECT_TRUE(id) << fmt_output_error(id.error());
        std::optional<SinkSubscription> heard;
        if (id) {
            heard = subscribe_output(*handle->shared, *id);
        }
        EXPECT_EQ(feed(*handle->shared, pictures_in_program), pictures_in_program);
        EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
        const EncodeStats stats = encode_stats(*handle->shared);
        EXPECT_FALSE(stats.error) << *stats.error;
        EXPECT_EQ(stats.frames, pictures_in_program);
        std::optional<SinkState> last;
        while (heard) {
            auto phase = heard->changes.try_recv();
            if (!phase) {
                break;
            }
            last = *phase;
        }
        EXPECT_EQ(last, SinkState::Stopped);
    }

    // Frame count, frame rate, a keyframe each second, and two seconds of `codec` sound.
    static void expect_program(const std::filesystem::path& file, const std::string& codec,
                               double samples_per_packet) {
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
        EXPECT_EQ(sound[0], codec);
        EXPECT_EQ(sound[1], "48000");
        const double seconds = static_cast<double>(ffprobe::count_of(sound[2])) * samples_per_packet / 48000;
        EXPECT_NEAR(seconds, 2.0, 0.05);
    }

    std::filesystem::path folder;
};

TEST_F(RealSink, AFragmentedMp4RecordingOfTheProgram) {
    const std::filesystem::path file = folder / "program.mp4";
    record(FileTarget{file, false});
    expect_program(file, "aac", 1024);
    EXPECT_EQ(ffprobe::lines_of(ffprobe::text(file, "-show_entries format=format_name -of default=nw=1:nk=1")),
              std::vector<std::string>{"mov,mp4,m4a,3gp,3g2,mj2"});
    const std::string boxes = ffprobe::run_command("grep -c moof '" + file.string() + "'");
    EXPECT_NE(ffprobe::count_of(ffprobe::lines_of(boxes).empty() ? "" : ffprobe::lines_of(boxes)[0]), 0u)
        << "the recording is written in fragments";
}

TEST_F(RealSink, AMatroskaRecordingOfTheProgram) {
    const std::filesystem::path file = folder / "program.MKV";
    record(FileTarget{file, false});
    expect_program(file, "aac", 1024);
    EXPECT_EQ(ffprobe::lines_of(ffprobe::text(file, "-show_entries format=format_name -of default=nw=1:nk=1")),
              std::vector<std::string>{"matroska,webm"});
}

TEST_F(RealSink, AFileAddressGivenAsAStreamIsRefusedAndTheFileKeepsWhatItHeld) {
    const std::filesystem::path file = folder / "kept.flv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "kept";
    }
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    for (const std::string& address : {"file://" + file.string(), "file:" + file.string()}) {
        auto id = add_output(*handle->shared, StreamTarget{address}, std::nullopt, 0, 0ns,
                             std::nullopt);
        ASSERT_FALSE(id) << address;
        EXPECT_NE(fmt_output_error(id.error()).find("use an RTMP, RTMPS or SRT stream address"),
                  std::string::npos)
            << fmt_output_error(id.error());
    }
    EXPECT_EQ(feed(*handle->shared, pictures_in_program), pictures_in_program);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    std::ifstream in(file, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, "kept");
}

TEST_F(RealSink, ARecordingsFinalStatusCountsWhatItWrote) {
    const std::filesystem::path file = folder / "counted.mkv";
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    EXPECT_EQ(feed(*handle->shared, pictures_in_program), pictures_in_program);
    const OutputSnapshot report = remove_output(handle->shared, *id);
    stop_encode(*handle);
    EXPECT_TRUE(report.status.finished);
    EXPECT_FALSE(report.status.error) << *report.status.error;
    EXPECT_EQ(report.sink_state, SinkState::Stopped);
    EXPECT_EQ(report.status.bytes, std::filesystem::file_size(file))
        << "a finished file reports its size on disk";
    EXPECT_EQ(report.status.dropped, 0u);
    EXPECT_GT(report.status.video_frames, 0u);
}

TEST_F(RealSink, ARecordingAddedMidwayStartsOnAKeyframeWithItsSound) {
    const std::filesystem::path file = folder / "midway.mkv";
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts());
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    constexpr uint64_t pictures = 150;  // five seconds
    constexpr uint64_t blocks = 500;
    // Wait until the encoder has given back video, so the recording joins a running stream.
    EXPECT_EQ(feed_span(*handle->shared, 0, 90, start, block, false, blocks), 90u);
    const auto until = std::chrono::steady_clock::now() + long_bound;
    const std::shared_ptr<EncodeBeat> beat = handle->shared->engine.strict()->beat;
    while (beat->packets_out.load() < 30 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(5ms);
    }
    auto id = add_output(*handle->shared, FileTarget{file, false}, std::nullopt, std::nullopt, 0ns,
                         std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    EXPECT_EQ(feed_span(*handle->shared, 90, pictures, start, block, true, blocks), pictures - 90);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);

    const std::vector<std::string> keys = ffprobe::lines_of(
        ffprobe::text(file, "-select_streams v:0 -show_entries frame=key_frame,pts_time -of csv=p=0"));
    ASSERT_FALSE(keys.empty()) << ffprobe::text(file, "-show_streams");
    EXPECT_TRUE(keys.front().starts_with("1,"))
        << "the first picture is a keyframe: " << keys.front();
    EXPECT_LT(keys.size(), pictures) << "it joined a running stream";
    const double video_start = std::stod(keys.front().substr(2));
    const std::vector<std::string> sound =
        ffprobe::lines_of(ffprobe::text(file, "-select_streams a:0 -show_entries packet=pts_time -of csv=p=0"));
    ASSERT_FALSE(sound.empty());
    const double sound_start = std::stod(sound.front());
    // The sound held for the keyframe: nothing that ends before it (the sound the encoder gave
    // back before the recording was added is not the recording's).
    EXPECT_GT(sound_start + 1024.0 / 48000, video_start - 0.001);
    for (size_t i = 1; i < sound.size(); ++i) {
        EXPECT_NEAR(std::stod(sound[i]) - std::stod(sound[i - 1]), 1024.0 / 48000, 0.002)
            << "no block missing after the first, at " << sound[i];
    }
    const double sound_end = std::stod(sound.back()) + 1024.0 / 48000;
    EXPECT_NEAR(sound_end, 5.0, 0.05) << "the sound goes to the program's end";
}

TEST_F(RealSink, ADestinationThatNeverOpensLeavesTheEncodeThreadFree) {
    const std::filesystem::path pipe = folder / "never-read.mkv";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SinkTimes times;
    times.start_limit = 1000ms;
    auto handle = start_encode(body_test::small_software_encode(),
                               default_encode_parts(studio_sink_maker(times)));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id =
        add_output(*handle->shared, FileTarget{pipe, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_FALSE(id);
    EXPECT_EQ(fmt_output_error(id.error()),
              "can't write " + pipe.string() +
                  ": the file didn't open within 1 s; check the drive it is on");
    // The encode goes on: a recording added afterwards gets the whole program.
    const std::filesystem::path file = folder / "after.mkv";
    auto recording =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(recording) << fmt_output_error(recording.error());
    EXPECT_EQ(feed(*handle->shared, pictures_in_program), pictures_in_program);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    EXPECT_EQ(encode_stats(*handle->shared).frames, pictures_in_program);
    expect_program(file, "aac", 1024);
    // A reader lets the given-up writer's open through, and it ends.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader, 0);
    std::this_thread::sleep_for(100ms);
    ::close(reader);
}

}  // namespace
}  // namespace tandra::output
