// Whatever a file's sound is (sample type, planarity, channel layout, rate), its decoded chunks
// come out as interleaved stereo float at 48000 Hz with the tone, length and times it was
// written with; a format change mid-way gets a new resampler.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/capture/sound_decoding.h"
#include "media/test_media/test_media.h"
#include "media/test_tones/test_tones.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace tandra {
namespace {

struct ToneFile {
    AVFormatContext* input = nullptr;
    ~ToneFile() { avformat_close_input(&input); }
};

struct Decoded {
    std::vector<float> samples;
    std::vector<AudioChunkOut> chunks;  // their samples moved out into `samples`
};

// Every packet of the sound stream decoded, then the decoder drained.
Decoded decode_all(AVFormatContext& input, AudioDecoder& sound) {
    Decoded decoded;
    const auto keep = [&](std::expected<std::vector<AudioChunkOut>, std::string> chunks) {
        ASSERT_TRUE(chunks.has_value()) << chunks.error();
        for (AudioChunkOut& chunk : *chunks) {
            decoded.samples.insert(decoded.samples.end(), chunk.samples.begin(),
                                   chunk.samples.end());
            decoded.chunks.push_back(std::move(chunk));
        }
    };
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(&input, packet) >= 0) {
        if (packet->stream_index == sound.stream_index) {
            EXPECT_GE(avcodec_send_packet(sound.decoder.get(), packet), 0);
            keep(decode_audio_chunks(sound));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    EXPECT_GE(avcodec_send_packet(sound.decoder.get(), nullptr), 0);
    keep(decode_audio_chunks(sound));
    return decoded;
}

struct ToneCase {
    std::string name;
    std::string file;
    ToneShape shape;
    SampleType type;  // what the decoder gives
    double length_slack_s;  // encoders' own padding
};

void PrintTo(const ToneCase& c, std::ostream* out) { *out << c.name; }

class ToneDecoding : public testing::TestWithParam<ToneCase> {};

TEST_P(ToneDecoding, ComesOutAsStereoFloatAt48000WithItsToneLengthAndTimes) {
    const ToneCase& c = GetParam();
    TestFolder folder;
    const auto path = folder.path() / c.file;
    ASSERT_NO_FATAL_FAILURE(write_test_tone(path, c.shape));

    ToneFile file;
    ASSERT_GE(avformat_open_input(&file.input, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(file.input, nullptr), 0);
    auto sound = open_audio_decoder(*file.input);
    ASSERT_TRUE(sound.has_value());
    EXPECT_FALSE(sound->resampler.has_value()) << "made at the first frame";
    if (c.shape.unordered) {
        ASSERT_EQ(sound->decoder->ch_layout.order, AV_CHANNEL_ORDER_UNSPEC)
            << "the file must give frames without a channel order";
    }
    const Decoded decoded = decode_all(*file.input, *sound);

    // The resampler was made for what the decoder gives.
    ASSERT_TRUE(sound->resampler.has_value());
    const SoundSource& input = sound->resampler->input;
    EXPECT_EQ(input.type, c.type);
    EXPECT_EQ(input.rate, static_cast<uint32_t>(c.shape.rate));
    EXPECT_EQ(input.layout.get().nb_channels, c.shape.channels);
    EXPECT_NE(input.layout.get().order, AV_CHANNEL_ORDER_UNSPEC) << "the default layout is used";

    for (const AudioChunkOut& chunk : decoded.chunks) {
        ASSERT_EQ(chunk.samples.size() % 2, 0u) << "whole stereo frames";
    }
    const double seconds = static_cast<double>(decoded.samples.size() / 2) / sound_rate;
    EXPECT_NEAR(seconds, c.shape.seconds, 0.01 + c.length_slack_s);
    for (int channel : {0, 1}) {
        EXPECT_NEAR(tone_frequency(decoded.samples, channel, sound_rate), c.shape.frequency, 2.0)
            << "channel " << channel;
        EXPECT_GT(channel_peak(decoded.samples, channel), 0.5 * c.shape.level)
            << "channel " << channel;
        EXPECT_LT(channel_peak(decoded.samples, channel), 1.0f) << "channel " << channel;
    }

    // Times grow with the sound from the file's start.
    ASSERT_FALSE(decoded.chunks.empty());
    ASSERT_TRUE(decoded.chunks.front().time.has_value());
    EXPECT_NEAR(*decoded.chunks.front().time, 0.0, 0.05);
    std::optional<double> last;
    double last_end = 0;
    for (const AudioChunkOut& chunk : decoded.chunks) {
        if (chunk.samples.empty()) {
            continue;
        }
        ASSERT_TRUE(chunk.time.has_value());
        if (last) {
            EXPECT_GT(*chunk.time, *last);
        }
        last = chunk.time;
        last_end = *chunk.time + static_cast<double>(chunk.samples.size() / 2) / sound_rate;
    }
    EXPECT_NEAR(last_end, c.shape.seconds, 0.01 + c.length_slack_s);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ToneDecoding,
    testing::Values(
        ToneCase{"MonoI16At44100", "mono.wav", {.encoder = "pcm_s16le", .rate = 44100},
                 SampleType::I16, 0},
        ToneCase{"UnsignedEightBitAt8000", "low.wav",
                 {.encoder = "pcm_u8", .rate = 8000, .frequency = 300}, SampleType::U8, 0},
        ToneCase{"StereoFlacAt32000", "tone.mkv",
                 {.encoder = "flac", .rate = 32000, .channels = 2}, SampleType::I16, 0},
        ToneCase{"PlanarFloatAacFivePointOneAt22050", "surround.mkv",
                 {.encoder = "aac", .rate = 22050, .channels = 6, .seconds = 1.5, .level = 0.1},
                 SampleType::F32, 0.1},
        ToneCase{"DoubleAt96000", "high.wav",
                 {.encoder = "pcm_f64le", .rate = 96000, .channels = 2}, SampleType::F64, 0},
        ToneCase{"I32StereoAt48000", "same.wav",
                 {.encoder = "pcm_s32le", .rate = 48000, .channels = 2}, SampleType::I32, 0},
        ToneCase{"SixChannelsWithoutOrder", "unordered.wav",
                 {.encoder = "pcm_s16le",
                  .rate = 48000,
                  .channels = 6,
                  .unordered = true,
                  .level = 0.1},
                 SampleType::I16, 0}),
    [](const testing::TestParamInfo<ToneCase>& info) { return info.param.name; });

TEST(AudioDecoderOpen, AFileWithoutSoundHasNoDecoder) {
    TestFolder folder;
    const auto path = folder.path() / "pictures.mkv";
    write_test_media(path, {.sound = false});
    ToneFile file;
    ASSERT_GE(avformat_open_input(&file.input, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(file.input, nullptr), 0);
    EXPECT_FALSE(open_audio_decoder(*file.input).has_value());
}

// A decoder of raw mono float made by hand, so a test can change the rate between packets and
// leave out time stamps.
AudioDecoder raw_mono_decoder(int rate) {
    AudioDecoder sound;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PCM_F32LE);
    EXPECT_NE(codec, nullptr);
    sound.decoder.reset(avcodec_alloc_context3(codec));
    sound.decoder->sample_rate = rate;
    sound.decoder->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    EXPECT_GE(avcodec_open2(sound.decoder.get(), codec, nullptr), 0);
    sound.stream_index = 0;
    sound.time_base = 1.0 / rate;
    return sound;
}

// `count` samples of a 1000 Hz tone at `rate`.
std::vector<AudioChunkOut> send_tone(AudioDecoder& sound, int rate, int count, int64_t pts) {
    AVPacket* packet = av_packet_alloc();
    EXPECT_GE(av_new_packet(packet, count * 4), 0);
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        samples[static_cast<size_t>(i)] =
            0.5f * static_cast<float>(std::sin(2 * M_PI * 1000 * i / rate));
    }
    std::memcpy(packet->data, samples.data(), samples.size() * sizeof(float));
    packet->pts = pts;
    packet->dts = pts;
    EXPECT_GE(avcodec_send_packet(sound.decoder.get(), packet), 0);
    av_packet_free(&packet);
    auto chunks = decode_audio_chunks(sound);
    EXPECT_TRUE(chunks.has_value()) << chunks.error();
    return chunks.value_or(std::vector<AudioChunkOut>{});
}

TEST(AudioChunks, AFirstFrameOf1024At44100HasRoomFor1178Frames) {
    EXPECT_EQ(resampled_room(0, 1024, 44100), 1178);
    EXPECT_EQ(resampled_room(0, 1024, 0), 1024 * 48000 + 64) << "a rate of 0 counts as 1";
    AudioDecoder sound = raw_mono_decoder(44100);
    const auto chunks = send_tone(sound, 44100, 1024, 0);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_LE(chunks[0].samples.size(), 1178u * 2);
    EXPECT_GT(chunks[0].samples.size(), 1000u * 2) << "most of the frame comes out at once";
    for (size_t i = 0; i < chunks[0].samples.size(); i += 2) {
        ASSERT_EQ(chunks[0].samples[i], chunks[0].samples[i + 1]) << "mono on both sides";
    }
}

TEST(AudioChunks, AChangeOfRateMakesANewResamplerAndAFrameWithoutStampHasNoTime) {
    AudioDecoder sound = raw_mono_decoder(44100);
    const auto first = send_tone(sound, 44100, 4410, 0);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].time.has_value());
    EXPECT_EQ(*first[0].time, 0.0);
    ASSERT_TRUE(sound.resampler.has_value());
    EXPECT_EQ(sound.resampler->input.rate, 44100u);
    const SwrContext* old_context = sound.resampler->context.get();

    // The same source again keeps the resampler.
    const auto again = send_tone(sound, 44100, 4410, 4410);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_TRUE(again[0].time.has_value());
    EXPECT_DOUBLE_EQ(*again[0].time, 0.1);
    EXPECT_EQ(sound.resampler->context.get(), old_context);

    // The stream goes on at 32000 Hz, without time stamps.
    sound.decoder->sample_rate = 32000;
    const auto changed = send_tone(sound, 32000, 3200, AV_NOPTS_VALUE);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_FALSE(changed[0].time.has_value());
    EXPECT_EQ(sound.resampler->input.rate, 32000u);
    EXPECT_NE(sound.resampler->context.get(), old_context);
    // 0.1 s either way at 48000, less what the new resampler holds back.
    EXPECT_NEAR(static_cast<double>(changed[0].samples.size() / 2), 4800, 64);
    EXPECT_NEAR(tone_frequency(changed[0].samples, 0, sound_rate), 1000, 15);
}

TEST(AudioChunks, AChangeOfLayoutMakesANewResampler) {
    AudioDecoder sound = raw_mono_decoder(48000);
    ASSERT_EQ(send_tone(sound, 48000, 960, 0).size(), 1u);
    ASSERT_EQ(sound.resampler->input.layout.get().nb_channels, 1);
    // The stream goes on in stereo: the same bytes now hold half as many frames, two planes'
    // worth each. A resampler kept for mono would read them as twice as many mono samples.
    av_channel_layout_uninit(&sound.decoder->ch_layout);
    sound.decoder->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    const auto changed = send_tone(sound, 48000, 960, 960);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(sound.resampler->input.layout.get().nb_channels, 2);
    EXPECT_EQ(changed[0].samples.size(), 480u * 2) << "960 floats are 480 stereo frames";
}

TEST(AudioChunks, FlushingDropsTheResampler) {
    AudioDecoder sound = raw_mono_decoder(44100);
    send_tone(sound, 44100, 1024, 0);
    ASSERT_TRUE(sound.resampler.has_value());
    flush_audio_decoder(sound);
    EXPECT_FALSE(sound.resampler.has_value());
    EXPECT_EQ(send_tone(sound, 44100, 1024, 1024).size(), 1u);
}

}  // namespace
}  // namespace tandra
