// Whole encodes through the engine with its real body (the software encoder program and FFmpeg's
// AAC encoder) recorded by the muxer sink, and read back with Debian's ffprobe.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "output/encode_body/encode_thread_body.h"
#include "output/encode_body/tests/held_encoder.h"
#include "output/encode_body/tests/test_program.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/sink/muxer/muxer_sink.h"
#include "testing/ffprobe.h"

namespace tandra::output::muxer_real_encode {
namespace {

using namespace std::chrono_literals;

using body_test::long_bound;
constexpr uint32_t fps = body_test::test_fps;
constexpr uint64_t pictures_in_program = 60;  // two seconds
constexpr uint64_t blocks_in_program = 200;   // two seconds of 10 ms blocks

// The engine's sink over the muxer sink: the main picture in slot 0 and the sound tracks after
// it, each packet handed to the sink's channel as it comes.
class MuxerOutput final : public OutputSink {
  public:
    ~MuxerOutput() override { stop(); }
    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override {
        if (stream < slot_of.size() && slot_of[stream]) {
            (void)sink.packets.try_send(
                encoded_packet(packet, *slot_of[stream], {time_base_num, time_base_den}));
        }
    }
    void stop() override {
        if (!stopped) {
            stopped = true;
            finish_muxer_sink(sink);
        }
    }

    MuxerSinkHandle sink;
    std::vector<std::optional<uint64_t>> slot_of;  // the encode's stream index to the sink's slot
    bool stopped = false;
};

std::expected<OutputSinkPtr, OutputError> make_muxer_output(const SinkOpening& opening) {
    const auto* file = std::get_if<FileTarget>(&opening.target);
    if (!file) {
        return std::unexpected(OutputError(Other{"the test writes files only"}));
    }
    auto output = std::make_unique<MuxerOutput>();
    MuxerJob job;
    job.target = MuxerFile{file->path};
    job.status = output->shares.status;
    output->slot_of.resize(opening.streams.size());
    for (const bool video : {true, false}) {
        for (size_t i = 0; i < opening.streams.size(); ++i) {
            const PipelineStream& stream = opening.streams[i];
            const bool main = stream.kind == StreamKind::MainVideo;
            const bool sound =
                stream.kind == StreamKind::AacTrack || stream.kind == StreamKind::AacTrack99;
            if (!opening.taken[i] || (video ? !main : !sound)) {
                continue;
            }
            output->slot_of[i] = job.streams.size();
            job.streams.push_back({main ? MuxerStreamKind::Video : MuxerStreamKind::Audio,
                                   copy_codec_parameters(*stream.parameters),
                                   {stream.time_base_num, stream.time_base_den}});
        }
    }
    auto started = start_muxer_sink(std::move(job));
    if (!started) {
        return std::unexpected(started.error());
    }
    output->sink = std::move(*started);
    return output;
}

class RealEncodeRecording : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-muxer-encode-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/ffprobe"))
            << "the tests read their files with Debian's ffprobe (scripts/setup installs it)";
    }
    void TearDown() override {
        ::unsetenv("TANDRA_X264");
        std::filesystem::remove_all(folder);
    }

    // The program's pictures and sound in time order, through senders that wait for room.
    static uint64_t feed(EncodeShared& shared) {
        std::optional<Sender<EncodePicture>> picture_sender =
            shared.engine.strict()->picture_sender;
        std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
        if (!picture_sender) {
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        uint64_t block = 0;
        uint64_t sent = 0;
        auto send_sound_until = [&](uint64_t end_ns) {
            while (sound_sender && block < blocks_in_program && block * 10'000'000 < end_ns) {
                SoundBlock sound{0, block, body_test::tone(block), start + block * 10ms};
                if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                    return false;
                }
                ++block;
            }
            return true;
        };
        for (uint64_t i = 0; i < pictures_in_program; ++i) {
            if (!send_sound_until(1'000'000'000 * (i + 1) / fps)) {
                return sent;
            }
            const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
            EncodePicture picture{{}, at, body_test::pattern(i), i, false};
            if (!picture_sender->send_timeout(std::move(picture), long_bound)) {
                return sent;
            }
            ++sent;
        }
        send_sound_until(UINT64_MAX);
        return sent;
    }

    std::filesystem::path folder;
};

TEST_P(RealEncodeRecording, TwoSecondsOfPictureAndToneReadBack) {
    auto handle =
        start_encode(body_test::small_software_encode(), default_encode_parts(make_muxer_output));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const std::filesystem::path file = folder / (std::string("program.") + GetParam());
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    EXPECT_EQ(feed(*handle->shared), pictures_in_program);
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;
    EXPECT_EQ(stats.encoder, "x264");

    const ffprobe::Probed probed = ffprobe::probe_file(file);
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_EQ(probed.frame_rate, "30/1");
    EXPECT_EQ(probed.video_frames, pictures_in_program) << probed.complaints;
    EXPECT_EQ(probed.keyframes, (std::vector<int>{0, static_cast<int>(fps)}));
    const double seconds = static_cast<double>(probed.audio_packets) * 1024 / 48000;
    EXPECT_NEAR(seconds, 2.0, 0.05);
    const std::vector<std::string> codecs = ffprobe::lines_of(
        ffprobe::text(file, "-show_entries stream=codec_name -of default=nw=1:nk=1"));
    EXPECT_EQ(codecs, (std::vector<std::string>{"h264", "aac"}));
}

// The times of the file's packets of one stream ("v:0", "a:0") in seconds, in time order.
std::vector<double> packet_times(const std::filesystem::path& file, const std::string& stream) {
    std::vector<double> times;
    for (const std::string& line : ffprobe::lines(
             file, "-select_streams " + stream +
                       " -show_entries packet=pts_time -of default=nw=1:nk=1")) {
        if (line != "N/A") {
            times.push_back(std::stod(line));
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

// A processor too busy for the encoder: the software encoder held still for two seconds of the
// program while its pictures and sound still come (the pictures as the frame clock offers them,
// dropped when the encode has no room), and held again when the recording stops. Pictures go,
// but the file holds the whole of the sound without a gap, and reads back whole.
TEST_P(RealEncodeRecording, AHeldEncoderLosesPicturesButNoneOfTheSound) {
    auto handle =
        start_encode(body_test::small_software_encode(), default_encode_parts(make_muxer_output));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const std::filesystem::path file = folder / (std::string("held.") + GetParam());
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    std::optional<Sender<EncodePicture>> pictures = handle->shared->engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound = *handle->shared->audio->strict();
    ASSERT_TRUE(pictures && sound);

    // Four seconds: the second and the third with the encoder held.
    constexpr uint64_t seconds = 4;
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    std::optional<body_test::HeldEncoder> held;
    for (uint64_t i = 0; i < seconds * fps; ++i) {
        if (i == fps) {
            held.emplace();
            ASSERT_EQ(held->count(), 1u);
        }
        if (i == 3 * fps) {
            held.reset();
        }
        for (; block * 10'000'000 < 1'000'000'000 * (i + 1) / fps; ++block) {
            SoundBlock next{0, block, body_test::tone(block), start + block * 10ms};
            ASSERT_TRUE(sound->try_send(std::move(next))) << "the sound channel is full";
        }
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        EncodePicture picture{{}, at, body_test::pattern(i), i, false};
        if (held) {
            (void)pictures->try_send(std::move(picture));  // dropped when there is no room
        } else {
            ASSERT_TRUE(pictures->send_timeout(std::move(picture), long_bound));
        }
    }
    pictures.reset();
    sound.reset();
    // Held at the stop too: the stop waits for it and loses nothing of what came before.
    held.emplace();
    std::thread stopping([&] { EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined); });
    std::this_thread::sleep_for(2s);
    held.reset();
    stopping.join();
    const EncodeStats stats = encode_stats(*handle->shared);
    EXPECT_FALSE(stats.error) << *stats.error;
    EXPECT_GT(stats.skipped + stats.repeated, 0u) << "the held encoder lost pictures";

    const ffprobe::Probed probed = ffprobe::probe_file(file);
    ASSERT_TRUE(probed.opened) << probed.complaints;
    for (const std::string& line :
         ffprobe::lines(file, "-show_entries packet=stream_index -of csv")) {
        ASSERT_TRUE(line.starts_with("packet,")) << "the file reads back whole: " << line;
    }
    EXPECT_EQ(probed.video_frames, stats.frames + stats.repeated) << "every encoded picture";
    const std::vector<double> sound_times = packet_times(file, "a:0");
    ASSERT_FALSE(sound_times.empty());
    EXPECT_NEAR(static_cast<double>(sound_times.size()) * 1024 / 48000, seconds, 0.05);
    double largest = 0;
    for (size_t i = 1; i < sound_times.size(); ++i) {
        largest = std::max(largest, sound_times[i] - sound_times[i - 1]);
    }
    EXPECT_LT(largest, 0.2) << "the sound has no gap";
}

// A first picture that comes late, three seconds after the sound began (a program drawn slowly at
// first): the sound is set against the picture's own instant, so the file's two seconds of
// pictures have their two seconds of sound beside them. (In Matroska, whose times are the
// encode's own.)
TEST_F(RealEncodeRecording, SoundBeforeALateFirstPictureIsSetAgainstIt) {
    auto handle =
        start_encode(body_test::small_software_encode(), default_encode_parts(make_muxer_output));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    const std::filesystem::path file = folder / "late.mkv";
    auto id =
        add_output(*handle->shared, FileTarget{file, false}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    std::optional<Sender<EncodePicture>> pictures = handle->shared->engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound = *handle->shared->audio->strict();
    ASSERT_TRUE(pictures && sound);

    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    const auto sound_until = [&](uint64_t end_ns) {
        for (; block * 10'000'000 < end_ns; ++block) {
            SoundBlock next{0, block, body_test::tone(block), start + block * 10ms};
            ASSERT_TRUE(sound->send_timeout(std::move(next), long_bound));
        }
    };
    sound_until(3'000'000'000);
    for (uint64_t i = 3 * fps; i < 5 * fps; ++i) {
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        EncodePicture picture{{}, at, body_test::pattern(i), i, false};
        ASSERT_TRUE(pictures->send_timeout(std::move(picture), long_bound));
        sound_until(1'000'000'000 * (i + 1) / fps);
    }
    pictures.reset();
    sound.reset();
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);

    const std::vector<double> picture_times = packet_times(file, "v:0");
    ASSERT_EQ(picture_times.size(), 2 * fps);
    const double first = picture_times.front();
    const double end = picture_times.back() + 1.0 / fps;
    EXPECT_NEAR(end - first, 2.0, 0.01);
    const std::vector<double> sound_times = packet_times(file, "a:0");
    const auto beside = std::ranges::count_if(
        sound_times, [&](double at) { return at >= first - 1e-6 && at < end; });
    EXPECT_NEAR(static_cast<double>(beside) * 1024 / 48000, 2.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(FragmentedMp4AndMatroska, RealEncodeRecording,
                         ::testing::Values("mp4", "mkv"));

}  // namespace
}  // namespace tandra::output::muxer_real_encode
