#pragma once
// Clips of plain colours that the media tests write with FFmpeg, and the colours they show in a
// program frame read back blue-first.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace tandra::clip_testing {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

constexpr uint32_t frame_width = 64;
constexpr uint32_t frame_height = 36;

inline bool near(const Pixel& got, const Pixel& want) {
    for (size_t i = 0; i < 4; ++i) {
        if (std::abs(int{got[i]} - int{want[i]}) > 40) {
            return false;
        }
    }
    return true;
}

inline std::string shown(const Pixel& p) {
    return "bgra(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
           std::to_string(p[2]) + "," + std::to_string(p[3]) + ")";
}

// A YUV colour in limited range, BT.601 as an untagged video is read.
struct ClipColour {
    uint8_t y, u, v;
    int frames;
};
constexpr ClipColour clip_red{81, 90, 240, 10};
constexpr ClipColour clip_blue{41, 240, 110, 10};

inline void encode(AVFormatContext& out, AVCodecContext& codec, AVStream& stream, AVFrame* frame) {
    ASSERT_GE(avcodec_send_frame(&codec, frame), 0);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(&codec, packet) == 0) {
        av_packet_rescale_ts(packet, codec.time_base, stream.time_base);
        packet->stream_index = stream.index;
        ASSERT_GE(av_interleaved_write_frame(&out, packet), 0);
    }
    av_packet_free(&packet);
}

// An MPEG-4 video in Matroska at 25 frames a second, 64 x 36: each colour for its frames.
inline void write_colour_clip(const std::filesystem::path& path,
                              const std::vector<ClipColour>& colours) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "matroska", path.c_str()), 0);
    const AVCodec* mpeg4 = avcodec_find_encoder_by_name("mpeg4");
    ASSERT_NE(mpeg4, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(mpeg4);
    codec->width = frame_width;
    codec->height = frame_height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, 25};
    codec->framerate = {25, 1};
    codec->gop_size = 5;
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    ASSERT_GE(avcodec_open2(codec, mpeg4, nullptr), 0);
    AVStream* stream = avformat_new_stream(out, nullptr);
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = {25, 1};
    avcodec_parameters_from_context(stream->codecpar, codec);
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = frame_width;
    picture->height = frame_height;
    ASSERT_GE(av_frame_get_buffer(picture, 0), 0);
    int64_t index = 0;
    for (const ClipColour& colour : colours) {
        for (int n = 0; n < colour.frames; ++n) {
            ASSERT_GE(av_frame_make_writable(picture), 0);
            const uint8_t values[3] = {colour.y, colour.u, colour.v};
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? picture->height : picture->height / 2;
                const int row = plane == 0 ? picture->width : picture->width / 2;
                for (int y = 0; y < rows; ++y) {
                    std::memset(picture->data[plane] + y * picture->linesize[plane], values[plane],
                                row);
                }
            }
            picture->pts = index++;
            encode(*out, *codec, *stream, picture);
        }
    }
    encode(*out, *codec, *stream, nullptr);
    ASSERT_GE(av_write_trailer(out), 0);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

constexpr ClipColour clip_green{145, 54, 34, 10};
constexpr Pixel red{0, 0, 255, 255};
constexpr Pixel blue{255, 0, 0, 255};
constexpr Pixel on_air_green{0, 255, 0, 255};

}  // namespace tandra::clip_testing
