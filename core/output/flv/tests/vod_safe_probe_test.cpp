#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "output/flv/vod_safe_raw_writer.h"
#include "test_program.h"
#include "testing/ffprobe.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::output::flv {
namespace {

namespace fs = std::filesystem;

struct TempFile {
    fs::path path =
        fs::temp_directory_path() / ("tandra-vod-safe-" + std::to_string(::getpid()) + ".flv");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

// The connection tests' program (H.264 and AAC) written as a VOD-safe stream whose second sound
// track carries the same sound, slots in the order video, VOD-safe sound, main sound.
std::vector<uint8_t> written_program(const stream::test::TestProgram& program) {
    std::vector<stream::StreamParameters> streams;
    auto copies = stream::test::copy_streams(program);
    auto vod = stream::copy_stream_parameters(copies);
    EXPECT_TRUE(vod.has_value());
    streams.push_back(std::move(copies[0]));
    streams.push_back(std::move((*vod)[1]));
    streams.push_back(std::move(copies[1]));
    auto writer =
        make_vod_safe_raw_writer({VodSafeSlot{0, 0}, VodSafeSlot{2, 3}, VodSafeSlot{1, 2}});
    auto bytes = writer->preamble(streams);
    EXPECT_TRUE(bytes.has_value());
    if (!bytes) {
        return {};
    }
    for (stream::test::TestPacket& p : stream::test::copy_packets(program)) {
        if (p.packet->dts < 0) {
            continue;  // the sound encoder's priming, before the first picture
        }
        std::vector<uint64_t> slots = {0};
        if (p.slot == 1) {
            slots = {1, 2};
        }
        for (uint64_t slot : slots) {
            AVPacket* copy = av_packet_clone(p.packet.get());
            auto out = writer->packet_bytes(*copy, slot, p.time_base.num, p.time_base.den);
            av_packet_free(&copy);
            EXPECT_TRUE(out.has_value());
            if (out) {
                bytes->insert(bytes->end(), out->begin(), out->end());
            }
        }
    }
    const auto end = writer->end_bytes(INT64_MAX);
    bytes->insert(bytes->end(), end.begin(), end.end());
    return *bytes;
}

// One ffprobe answer per stream: index, codec type, codec name or tag, and a count.
std::vector<std::string> probed_streams(const fs::path& file, const std::string& what) {
    return ffprobe::lines(file, "-v quiet " + what + " -of csv=p=0");
}

TEST(VodSafeProbe, FfprobeReadsThePicturesAndBothSoundTracks) {
    const auto& program = stream::test::test_program(true);
    ASSERT_GT(program.video_frames, 0);
    const auto bytes = written_program(program);
    ASSERT_FALSE(bytes.empty());
    TempFile file;
    std::ofstream(file.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    // The pictures, decoded, with their key pictures.
    const auto frames = probed_streams(
        file.path,
        "-count_frames -select_streams v -show_entries stream=codec_name,nb_read_frames");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], fmt::format("h264,{}", program.video_frames));
    const auto keys = ffprobe::lines(
        file.path,
        "-v quiet -select_streams v -show_entries frame=key_frame -of default=nw=1:nk=1");
    EXPECT_EQ(std::ranges::count(keys, std::string("1")), program.key_frames);

    // Three tracks: the pictures, the main sound as AAC, and the VOD-safe sound as the
    // multitrack audio this FFmpeg does not decode (sound format 9), with every packet of the
    // main sound and its sequence start as one more.
    uint64_t sound_packets = 0;
    for (const auto& p : program.packets) {
        sound_packets += p.slot == 1 && p.packet->dts >= 0 ? 1 : 0;
    }
    const auto tracks = probed_streams(
        file.path,
        "-count_packets -show_entries stream=codec_type,codec_name,codec_tag,nb_read_packets");
    std::vector<std::string> sorted = tracks;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted,
              (std::vector<std::string>{fmt::format("aac,audio,0x0000,{}", sound_packets),
                                        fmt::format("h264,video,0x0000,{}", program.video_frames),
                                        fmt::format("unknown,audio,0x0009,{}", sound_packets + 1)}))
        << fmt::format("{}", fmt::join(tracks, " | "));

    // The metadata is read as the stream's own.
    EXPECT_EQ(ffprobe::lines(file.path,
                             "-v quiet -show_entries format_tags=encoder -of "
                             "default=nw=1:nk=1"),
              std::vector<std::string>{"Tandra Studio"});
}

}  // namespace
}  // namespace tandra::output::flv
