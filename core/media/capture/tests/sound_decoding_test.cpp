// After a seek, the converted sound starts at the new position: nothing the decoder or the
// rate converter held from before the seek comes out after it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "media/capture/sound_decoding.h"
#include "media/test_media/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace tandra {
namespace {

constexpr float before_seek = 0.5f;
constexpr float after_seek = -0.5f;

// One second of stereo float sound at `rate` in WAV: `before_seek` on both channels for the first
// half, `after_seek` for the second, written as raw PCM packets.
void write_step_sound(const std::filesystem::path& path, int rate) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "wav", path.c_str()), 0);
    AVStream* stream = avformat_new_stream(out, nullptr);
    ASSERT_NE(stream, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_F32LE;
    stream->codecpar->sample_rate = rate;
    stream->codecpar->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    stream->codecpar->format = AV_SAMPLE_FMT_FLT;
    stream->codecpar->bits_per_coded_sample = 32;
    stream->codecpar->block_align = 8;
    stream->codecpar->bit_rate = int64_t{rate} * 64;
    stream->time_base = {1, rate};
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    constexpr int per_packet = 1024;
    AVPacket* packet = av_packet_alloc();
    for (int first = 0; first < rate; first += per_packet) {
        const int count = std::min(per_packet, rate - first);
        ASSERT_GE(av_new_packet(packet, count * 8), 0);
        std::vector<float> samples(static_cast<size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            const float value = first + i < rate / 2 ? before_seek : after_seek;
            samples[2 * i] = value;
            samples[2 * i + 1] = value;
        }
        std::memcpy(packet->data, samples.data(), samples.size() * sizeof(float));
        packet->pts = packet->dts = first;
        packet->duration = count;
        packet->stream_index = stream->index;
        ASSERT_GE(av_write_frame(out, packet), 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    ASSERT_GE(av_write_trailer(out), 0);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

struct OpenInput {
    AVFormatContext* input = nullptr;
    ~OpenInput() { avformat_close_input(&input); }
};

// The converted samples of packets read until `wanted` stereo samples have come out.
std::vector<float> decode_samples(AVFormatContext& input, AudioDecoder& sound, size_t wanted) {
    std::vector<float> samples;
    AVPacket* packet = av_packet_alloc();
    while (samples.size() < wanted * 2 && av_read_frame(&input, packet) >= 0) {
        if (packet->stream_index == sound.stream_index) {
            const auto chunks = decode_audio_packet(sound, *packet);
            EXPECT_TRUE(chunks.has_value()) << chunks.error();
            for (const AudioChunkOut& chunk : chunks.value_or(std::vector<AudioChunkOut>{})) {
                samples.insert(samples.end(), chunk.samples.begin(), chunk.samples.end());
            }
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return samples;
}

class SoundDecodingSeek : public testing::TestWithParam<int> {};

TEST_P(SoundDecodingSeek, GivesOnlyTheNewPositionsSoundAfterASeek) {
    const int rate = GetParam();
    TestFolder folder;
    const auto path = folder.path() / "step.wav";
    write_step_sound(path, rate);

    OpenInput file;
    ASSERT_GE(avformat_open_input(&file.input, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(file.input, nullptr), 0);
    auto sound = open_audio_decoder(*file.input);
    ASSERT_TRUE(sound.has_value());

    // Play a while into the first half, so the converter holds its sound.
    const auto played = decode_samples(*file.input, *sound, 4800);
    ASSERT_GE(played.size(), 4800u * 2);
    EXPECT_NEAR(played[2000], before_seek, 1e-3);

    // Seek into the second half: three quarters of the way in.
    const int64_t target = rate * int64_t{3} / 4;
    ASSERT_GE(
        avformat_seek_file(file.input, sound->stream_index, target, target, target,
                           AVSEEK_FLAG_ANY),
        0);
    flush_audio_decoder(*sound);
    const auto after = decode_samples(*file.input, *sound, 2400);
    ASSERT_GE(after.size(), 2400u * 2);

    // The converter may ease in from silence over its filter's length, but nothing of the old
    // position (the opposite sign) may appear, and past the filter the samples are the file's.
    constexpr size_t filter_samples = 64;
    for (size_t i = 0; i < after.size(); ++i) {
        ASSERT_LE(after[i], 0.01f) << "sample " << i / 2 << " carries sound from before the seek";
        if (i >= filter_samples * 2) {
            ASSERT_NEAR(after[i], after_seek, 1e-3) << "sample " << i / 2;
        }
    }
}

// Only rates other than the mixer's go through the rate filter that held the old sound.
INSTANTIATE_TEST_SUITE_P(Rates, SoundDecodingSeek, testing::Values(44100, 32000, 48000));

}  // namespace
}  // namespace tandra
