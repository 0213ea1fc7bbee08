#include "media/test_tones/test_tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <functional>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace tandra {
namespace {

struct Stream {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

void write_packets(AVFormatContext& out, Stream& s, const AVFrame* frame) {
    ASSERT_GE(avcodec_send_frame(s.codec, frame), 0);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(s.codec, packet) >= 0) {
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        ASSERT_GE(av_interleaved_write_frame(&out, packet), 0);
    }
    av_packet_free(&packet);
}

Stream open_stream(AVFormatContext& out, const AVCodec* codec,
                   const std::function<void(AVCodecContext&)>& configure) {
    Stream s;
    s.codec = avcodec_alloc_context3(codec);
    configure(*s.codec);
    if ((out.oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    EXPECT_GE(avcodec_open2(s.codec, codec, nullptr), 0) << codec->name;
    s.stream = avformat_new_stream(&out, nullptr);
    s.stream->time_base = s.codec->time_base;
    avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    return s;
}

// One sample in the frame's format, `value` in -1 … 1.
void put_sample(AVFrame& frame, int channel, int index, double value) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int channels = frame.ch_layout.nb_channels;
    const int size = av_get_bytes_per_sample(format);
    uint8_t* at = planar ? frame.extended_data[channel] + ptrdiff_t{index} * size
                         : frame.extended_data[0] + (ptrdiff_t{index} * channels + channel) * size;
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_U8:
            *at = static_cast<uint8_t>(std::lround(128 + value * 127));
            break;
        case AV_SAMPLE_FMT_S16: {
            const auto v = static_cast<int16_t>(std::lround(value * 32767));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case AV_SAMPLE_FMT_S32: {
            const auto v = static_cast<int32_t>(std::llround(value * 2147483647.0));
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case AV_SAMPLE_FMT_FLT: {
            const auto v = static_cast<float>(value);
            std::memcpy(at, &v, sizeof v);
            break;
        }
        case AV_SAMPLE_FMT_DBL:
            std::memcpy(at, &value, sizeof value);
            break;
        default:
            ADD_FAILURE() << "no test tone in " << av_get_sample_fmt_name(format);
    }
}

}  // namespace

void write_test_tone(const std::filesystem::path& path, const ToneShape& shape) {
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()), 0) << path;
    const AVCodec* codec = avcodec_find_encoder_by_name(shape.encoder.c_str());
    ASSERT_NE(codec, nullptr) << shape.encoder;
    Stream sound = open_stream(*out, codec, [&](AVCodecContext& c) {
        c.sample_fmt = codec->sample_fmts != nullptr ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        c.sample_rate = shape.rate;
        if (shape.unordered) {
            c.ch_layout.order = AV_CHANNEL_ORDER_UNSPEC;
            c.ch_layout.nb_channels = shape.channels;
        } else {
            av_channel_layout_default(&c.ch_layout, shape.channels);
        }
        c.time_base = {1, shape.rate};
        c.bit_rate = 128000;
    });
    std::optional<Stream> video;
    if (shape.video_seconds > 0) {
        const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        ASSERT_NE(mpeg4, nullptr);
        video = open_stream(*out, mpeg4, [](AVCodecContext& c) {
            c.width = 32;
            c.height = 32;
            c.pix_fmt = AV_PIX_FMT_YUV420P;
            c.time_base = {1, 25};
            c.framerate = {25, 1};
            c.gop_size = 5;
        });
    }
    ASSERT_GE(avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE), 0) << path;
    ASSERT_GE(avformat_write_header(out, nullptr), 0) << path;

    const int total = static_cast<int>(std::lround(shape.seconds * shape.rate));
    const int per_frame = sound.codec->frame_size > 0 ? sound.codec->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    const double step = 2 * std::numbers::pi * shape.frequency / shape.rate;
    for (int first = 0; first < total; first += per_frame) {
        const int count = std::min(per_frame, total - first);
        av_frame_unref(frame);
        frame->format = sound.codec->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &sound.codec->ch_layout);
        frame->sample_rate = shape.rate;
        // Encoders of a fixed frame size take a short last frame only when they say so.
        const bool short_allowed =
            (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 ||
            (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0 ||
            sound.codec->frame_size == 0;
        frame->nb_samples = short_allowed ? count : per_frame;
        ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const double value = i < count ? shape.level * std::sin(step * (first + i)) : 0;
            for (int c = 0; c < shape.channels; ++c) {
                put_sample(*frame, c, i, value);
            }
        }
        frame->pts = first;
        write_packets(*out, sound, frame);
    }
    write_packets(*out, sound, nullptr);
    if (video) {
        const int pictures = static_cast<int>(std::lround(shape.video_seconds * 25));
        for (int n = 0; n < pictures; ++n) {
            av_frame_unref(frame);
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = 32;
            frame->height = 32;
            ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
            for (int p = 0; p < 3; ++p) {
                const int rows = p == 0 ? 32 : 16;
                for (int y = 0; y < rows; ++y) {
                    std::memset(frame->data[p] + ptrdiff_t{y} * frame->linesize[p],
                                p == 0 ? 16 + n * 4 % 200 : 128, static_cast<size_t>(rows));
                }
            }
            frame->pts = n;
            write_packets(*out, *video, frame);
        }
        write_packets(*out, *video, nullptr);
        avcodec_free_context(&video->codec);
    }
    av_frame_free(&frame);
    ASSERT_GE(av_write_trailer(out), 0);
    avcodec_free_context(&sound.codec);
    avio_closep(&out->pb);
    avformat_free_context(out);
}

double tone_frequency(std::span<const float> stereo, int channel, int rate) {
    // A rise counts once the channel passes from below -h to above +h: noise of a lossy encoder
    // near zero makes no crossings of its own.
    const float h = 0.3f * channel_peak(stereo, channel);
    std::optional<size_t> first;
    size_t last = 0;
    size_t rises = 0;
    bool low = false;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        const float v = stereo[i * 2 + static_cast<size_t>(channel)];
        if (v < -h) {
            low = true;
        } else if (low && v > h) {
            low = false;
            if (!first) {
                first = i;
            } else {
                ++rises;
            }
            last = i;
        }
    }
    if (!first || rises == 0) {
        return 0;
    }
    return static_cast<double>(rises) * rate / static_cast<double>(last - *first);
}

float channel_peak(std::span<const float> stereo, int channel) {
    float peak = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) {
        peak = std::max(peak, std::abs(stereo[i]));
    }
    return peak;
}

}  // namespace tandra
