// A recording killed at any moment still opens and holds all but at most its last second: the
// recorder program is killed (SIGKILL) once it reports that the sink has written a chosen number
// of packets, before the first packet, within the first second and in the middle of fragments.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "output/sink/muxer/muxer_sink.h"
#include "testing/ffprobe.h"
#include "tests/test_packets.h"

namespace tandra::output {
namespace {

using muxer_test::program_fps;

constexpr int line_bound_ms = 30'000;

struct Progress {
    uint64_t packets = 0;
    uint64_t video_frames = 0;
};

// The recorder running with its progress pipe.
class Recorder {
  public:
    Recorder(const std::filesystem::path& source, const std::filesystem::path& recording,
             uint64_t stop_after) {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            const std::string stop = std::to_string(stop_after);
            ::execl(TANDRA_MUXER_TEST_RECORDER, TANDRA_MUXER_TEST_RECORDER, source.c_str(),
                    recording.c_str(), fd.c_str(), stop.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        fd_ = ends[0];
    }
    ~Recorder() {
        kill();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // The next progress line; none when the recorder ended or said nothing for 30 s.
    std::optional<std::string> next_line() {
        for (;;) {
            if (const size_t end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, line_bound_ms) <= 0) {
                return std::nullopt;
            }
            char buffer[256];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return std::nullopt;
            }
            pending_.append(buffer, static_cast<size_t>(got));
        }
    }

    // Reads progress until `packets` have been written, and kills the recorder there (it sends
    // nothing more once it has told so).
    std::optional<Progress> kill_after(uint64_t packets) {
        while (std::optional<std::string> line = next_line()) {
            Progress progress;
            std::istringstream(*line) >> progress.packets >> progress.video_frames;
            if (*line != "done" && progress.packets >= packets) {
                kill();
                return progress;
            }
        }
        return std::nullopt;
    }

    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
};

class KilledRecording : public ::testing::TestWithParam<std::tuple<const char*, uint64_t>> {
  protected:
    static void SetUpTestSuite() {
        folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("tandra-muxer-crash-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*folder_);
        // Four seconds of the program, encoded once and kept as the recorder's source. Its
        // keyframes come every two seconds: fragments and clusters are cut every second anyway.
        muxer_test::TestProgram program = muxer_test::encode_test_program(4, 2 * program_fps);
        MuxerJob job;
        job.target = MuxerFile{source()};
        job.streams = std::move(program.streams);
        auto handle = start_muxer_sink(std::move(job));
        ASSERT_TRUE(handle) << fmt_output_error(handle.error());
        for (EncodedPacket& packet : program.packets) {
            ASSERT_TRUE(handle->packets.try_send(std::move(packet)));
        }
        const SinkStatus status = finish_muxer_sink(*handle);
        ASSERT_FALSE(status.error) << *status.error;
        audio_per_video_ =
            static_cast<double>(program.audio_packets) / static_cast<double>(program.video_frames);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder_);
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the test reads its files with Debian's ffprobe (scripts/setup installs it)";
    }
    static std::filesystem::path source() { return *folder_ / "source.mkv"; }

    static inline std::filesystem::path* folder_ = nullptr;
    static inline double audio_per_video_ = 0;
};

TEST_P(KilledRecording, OpensAndHoldsAllButAtMostItsLastSecond) {
    const auto [extension, kill_at] = GetParam();
    const std::filesystem::path recording =
        *folder_ / ("killed-" + std::to_string(kill_at) + "." + extension);
    std::optional<Progress> progress;
    {
        Recorder recorder(source(), recording, kill_at);
        progress = recorder.kill_after(kill_at);
    }
    ASSERT_TRUE(progress) << "the recorder ended before " << kill_at << " packets";
    ASSERT_EQ(progress->packets, kill_at);
    if (std::string(extension) == "mkv") {
        ASSERT_GE(progress->video_frames, 1u)
            << "a Matroska recording opens from its first picture";
    }

    const ffprobe::Probed probed = ffprobe::probe_file(recording);
    ASSERT_TRUE(probed.opened) << recording << ": " << probed.complaints;
    const uint64_t written = progress->video_frames;
    EXPECT_LE(probed.video_frames, written);
    // At most a second of pictures was still being gathered into the fragment under way, and one
    // more may have waited for the sound beside it.
    EXPECT_GE(probed.video_frames + program_fps + 1, written)
        << written << " pictures written, " << probed.video_frames << " in the file";
    const double sound_written = static_cast<double>(kill_at - written);
    EXPECT_GE(static_cast<double>(probed.audio_packets) + (program_fps + 1) * audio_per_video_ + 1,
              sound_written)
        << sound_written << " sound packets written, " << probed.audio_packets << " in the file";
    if (probed.video_frames > 0) {
        EXPECT_EQ(probed.keyframes.front(), 0);
    }
}

// Packets come about 77 a second (30 pictures, 47 sound blocks): 0 is right after the header,
// 20 within the first second, 100, 200 and 277 in the middle of the second, third and fourth
// seconds' fragments. FFmpeg reads no Matroska file without a cluster, so its first cluster is
// cut after its first picture: a Matroska recording opens from its first picture on (the
// source's second packet; its first is the sound encoder's priming).
INSTANTIATE_TEST_SUITE_P(Mp4, KilledRecording,
                         ::testing::Combine(::testing::Values("mp4"),
                                            ::testing::Values(0u, 20u, 100u, 200u, 277u)));
INSTANTIATE_TEST_SUITE_P(Matroska, KilledRecording,
                         ::testing::Combine(::testing::Values("mkv"),
                                            ::testing::Values(2u, 20u, 100u, 200u, 277u)));

}  // namespace
}  // namespace tandra::output
