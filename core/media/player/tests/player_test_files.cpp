#include "player_test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "player_clips.h"

namespace tandra {
namespace {

struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

Encoder add_encoder(AVFormatContext& out, const char* name, void (*configure)(AVCodecContext&)) {
    Encoder encoder;
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    EXPECT_NE(codec, nullptr) << name;
    encoder.codec = avcodec_alloc_context3(codec);
    configure(*encoder.codec);
    if ((out.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    EXPECT_GE(avcodec_open2(encoder.codec, codec, nullptr), 0) << name;
    encoder.stream = avformat_new_stream(&out, nullptr);
    encoder.stream->time_base = encoder.codec->time_base;
    avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec);
    return encoder;
}

void encode(AVFormatContext& out, Encoder& encoder, const AVFrame* frame) {
    ASSERT_GE(avcodec_send_frame(encoder.codec, frame), 0);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder.codec, packet) >= 0) {
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        ASSERT_GE(av_interleaved_write_frame(&out, packet), 0);
    }
    av_packet_free(&packet);
}

AVFrame* grey_picture(int format, int width, int height, int luma) {
    AVFrame* picture = av_frame_alloc();
    picture->format = format;
    picture->width = width;
    picture->height = height;
    EXPECT_EQ(av_frame_get_buffer(picture, 0), 0);
    if (format == AV_PIX_FMT_RGB24) {
        for (int y = 0; y < height; ++y) {
            std::memset(picture->data[0] + ptrdiff_t{y} * picture->linesize[0], luma,
                        size_t(width) * 3);
        }
        return picture;
    }
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            std::memset(picture->data[plane] + ptrdiff_t{y} * picture->linesize[plane],
                        plane == 0 ? luma : 128, size_t(plane == 0 ? width : width / 2));
        }
    }
    return picture;
}

void finish(AVFormatContext* out) {
    ASSERT_GE(av_write_trailer(out), 0);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

}  // namespace

void write_intra_clip(const std::filesystem::path& path, double seconds) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()), 0);
    Encoder video = add_encoder(*out, "mjpeg", [](AVCodecContext& c) {
        c.width = 32;
        c.height = 32;
        c.pix_fmt = AV_PIX_FMT_YUVJ420P;
        c.time_base = {1, 25};
        c.framerate = {25, 1};
    });
    video.stream->avg_frame_rate = {25, 1};
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    const int pictures = static_cast<int>(std::lround(seconds * 25));
    for (int n = 0; n < pictures; ++n) {
        AVFrame* picture = grey_picture(AV_PIX_FMT_YUVJ420P, 32, 32, clip_luma(n));
        picture->pts = n;
        encode(*out, video, picture);
        av_frame_free(&picture);
    }
    encode(*out, video, nullptr);
    avcodec_free_context(&video.codec);
    finish(out);
}

void write_cover_art_tone(const std::filesystem::path& path, double seconds) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()), 0);
    Encoder sound = add_encoder(*out, "aac", [](AVCodecContext& c) {
        c.sample_fmt = AV_SAMPLE_FMT_FLTP;
        c.sample_rate = 48000;
        av_channel_layout_default(&c.ch_layout, 2);
        c.time_base = {1, 48000};
        c.bit_rate = 128000;
    });
    Encoder cover = add_encoder(*out, "png", [](AVCodecContext& c) {
        c.width = 16;
        c.height = 8;
        c.pix_fmt = AV_PIX_FMT_RGB24;
        c.time_base = {1, 25};
    });
    cover.stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    AVFrame* picture = grey_picture(AV_PIX_FMT_RGB24, 16, 8, 200);
    picture->pts = 0;
    encode(*out, cover, picture);
    encode(*out, cover, nullptr);
    av_frame_free(&picture);

    const int total = static_cast<int>(std::lround(seconds * 48000));
    const int per_frame = sound.codec->frame_size;
    AVFrame* samples = av_frame_alloc();
    for (int first = 0; first < total; first += per_frame) {
        av_frame_unref(samples);
        samples->format = AV_SAMPLE_FMT_FLTP;
        samples->sample_rate = 48000;
        samples->nb_samples = per_frame;
        av_channel_layout_default(&samples->ch_layout, 2);
        ASSERT_GE(av_frame_get_buffer(samples, 0), 0);
        for (int c = 0; c < 2; ++c) {
            auto* data = reinterpret_cast<float*>(samples->data[c]);
            for (int i = 0; i < per_frame; ++i) {
                data[i] = static_cast<float>(
                    0.25 * std::sin(2 * std::numbers::pi * clip_tone_hz * (first + i) / 48000));
            }
        }
        samples->pts = first;
        encode(*out, sound, samples);
    }
    encode(*out, sound, nullptr);
    av_frame_free(&samples);
    avcodec_free_context(&sound.codec);
    avcodec_free_context(&cover.codec);
    finish(out);
}

}  // namespace tandra
