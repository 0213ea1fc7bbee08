#include "media/test_media/test_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "testing/poll_until.h"

namespace tandra {
namespace {

struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

void drain(AVFormatContext& out, Encoder& encoder, AVFrame* frame) {
    ASSERT_GE(avcodec_send_frame(encoder.codec, frame), 0);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder.codec, packet) >= 0) {
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        ASSERT_GE(av_interleaved_write_frame(&out, packet), 0);
    }
    av_packet_free(&packet);
}

Encoder add_stream(AVFormatContext& out, const char* name,
                   void (*configure)(AVCodecContext&, const TestMediaShape&),
                   const TestMediaShape& shape) {
    Encoder encoder;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    EXPECT_NE(codec, nullptr) << name;
    encoder.codec = avcodec_alloc_context3(codec);
    configure(*encoder.codec, shape);
    if (out.oformat->flags & AVFMT_GLOBALHEADER) {
        encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    EXPECT_GE(avcodec_open2(encoder.codec, codec, nullptr), 0) << name;
    encoder.stream = avformat_new_stream(&out, nullptr);
    encoder.stream->time_base = encoder.codec->time_base;
    avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec);
    return encoder;
}

}  // namespace

void write_test_media(const std::filesystem::path& path, TestMediaShape shape) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()), 0);
    Encoder video;
    if (shape.video) {
        video = add_stream(
            *out, "mpeg4",
            [](AVCodecContext& c, const TestMediaShape& s) {
                c.width = s.width;
                c.height = s.height;
                c.pix_fmt = AV_PIX_FMT_YUV420P;
                c.time_base = {1, 25};
                c.framerate = {25, 1};
                c.gop_size = 5;
            },
            shape);
        video.stream->avg_frame_rate = {25, 1};
    }
    Encoder sound;
    if (shape.sound) {
        sound = add_stream(
            *out, "pcm_s16le",
            [](AVCodecContext& c, const TestMediaShape&) {
                c.sample_fmt = AV_SAMPLE_FMT_S16;
                c.sample_rate = 48000;
                av_channel_layout_default(&c.ch_layout, 2);
                c.time_base = {1, 48000};
            },
            shape);
    }
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = shape.width;
    picture->height = shape.height;
    ASSERT_GE(av_frame_get_buffer(picture, 0), 0);
    AVFrame* samples = av_frame_alloc();
    for (int index = 0; index < shape.frames; ++index) {
        ASSERT_GE(av_frame_make_writable(picture), 0);
        if (!shape.colours.empty()) {
            const size_t pick =
                size_t(index) * shape.colours.size() / size_t(std::max(shape.frames, 1));
            const std::array<uint8_t, 3>& yuv = shape.colours[pick];
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? shape.height : shape.height / 2;
                const int row = plane == 0 ? shape.width : shape.width / 2;
                for (int y = 0; y < rows; ++y) {
                    std::fill_n(picture->data[plane] + y * picture->linesize[plane], row,
                                yuv[plane]);
                }
            }
        } else {
            for (int y = 0; y < shape.height; ++y) {
                for (int x = 0; x < shape.width; ++x) {
                    picture->data[0][y * picture->linesize[0] + x] =
                        static_cast<uint8_t>(x * 3 + y + index * 10);
                }
            }
            for (int plane = 1; plane < 3; ++plane) {
                for (int y = 0; y < shape.height / 2; ++y) {
                    std::fill_n(picture->data[plane] + y * picture->linesize[plane],
                                shape.width / 2, uint8_t{128});
                }
            }
        }
        picture->pts = index;
        if (shape.video) {
            drain(*out, video, picture);
        }
        if (shape.sound) {
            av_frame_unref(samples);
            samples->format = AV_SAMPLE_FMT_S16;
            samples->sample_rate = 48000;
            samples->nb_samples = 48000 / 25;
            av_channel_layout_default(&samples->ch_layout, 2);
            ASSERT_GE(av_frame_get_buffer(samples, 0), 0);
            auto* data = reinterpret_cast<int16_t*>(samples->data[0]);
            for (int i = 0; i < samples->nb_samples * 2; ++i) {
                data[i] = shape.steady ? static_cast<int16_t>(std::lround(
                                             (i % 2 == 0 ? steady_left : steady_right) * 32768.0f))
                                       : static_cast<int16_t>((i % 96) * 300 - 14400);
            }
            samples->pts = int64_t{index} * samples->nb_samples;
            drain(*out, sound, samples);
        }
    }
    if (shape.video) {
        drain(*out, video, nullptr);
    }
    if (shape.sound) {
        drain(*out, sound, nullptr);
    }
    ASSERT_GE(av_write_trailer(out), 0);
    av_frame_free(&picture);
    av_frame_free(&samples);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&sound.codec);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

TestFolder::TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandra-media-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
}

TestFolder::~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string live_device_with_sound(float left, float right, double seconds) {
    const std::string length = ":d=" + std::to_string(seconds);
    return "testsrc2=s=64x48:r=10" + length +
           ",realtime[out0];aevalsrc=exprs=" + std::to_string(left) + "|" + std::to_string(right) +
           ":s=48000:c=stereo" + length + ",arealtime[out1]";
}

bool wait_until_released(const std::weak_ptr<const void>& held) {
    return poll_until([&] { return held.expired(); });
}

}  // namespace tandra
