#include "media/capture/sound_decoding.h"

#include <algorithm>
#include <climits>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "media/ffmpeg_text.h"
#include "media/pictures/frame_ptr.h"
#include "media/sound_samples.h"

namespace tandra {
namespace {

SampleType sample_type(int format) {
    switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(format))) {
        case AV_SAMPLE_FMT_U8:
            return SampleType::U8;
        case AV_SAMPLE_FMT_S16:
            return SampleType::I16;
        case AV_SAMPLE_FMT_S32:
            return SampleType::I32;
        case AV_SAMPLE_FMT_S64:
            return SampleType::I64;
        case AV_SAMPLE_FMT_FLT:
            return SampleType::F32;
        case AV_SAMPLE_FMT_DBL:
            return SampleType::F64;
        default:
            return SampleType::None;
    }
}

// A frame without a channel order gets FFmpeg's default layout for its number of channels.
void settle_layout(AVFrame& frame) {
    if (frame.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
        return;
    }
    const int channels = frame.ch_layout.nb_channels;
    av_channel_layout_uninit(&frame.ch_layout);
    av_channel_layout_default(&frame.ch_layout, channels);
}

std::expected<Resampler, std::string> make_resampler(const AVFrame& frame, SoundSource source) {
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* made = nullptr;
    const int result = swr_alloc_set_opts2(
        &made, const_cast<AVChannelLayout*>(&stereo), AV_SAMPLE_FMT_FLT,
        static_cast<int>(sound_rate), const_cast<AVChannelLayout*>(&frame.ch_layout),
        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    std::unique_ptr<SwrContext, SwrFree> context(made);
    if (result < 0) {
        return std::unexpected(av_error_text(result));
    }
    if (const int initialised = swr_init(context.get()); initialised < 0) {
        return std::unexpected(av_error_text(initialised));
    }
    return Resampler{std::move(context), std::move(source)};
}

std::optional<double> frame_time(const AVFrame& frame, double time_base) {
    if (frame.best_effort_timestamp != AV_NOPTS_VALUE) {
        return static_cast<double>(frame.best_effort_timestamp) * time_base;
    }
    if (frame.pts != AV_NOPTS_VALUE) {
        return static_cast<double>(frame.pts) * time_base;
    }
    return std::nullopt;
}

}  // namespace

ChannelLayout::ChannelLayout(const AVChannelLayout& layout) {
    av_channel_layout_copy(&layout_, &layout);
}

ChannelLayout::ChannelLayout(const ChannelLayout& other) {
    av_channel_layout_copy(&layout_, &other.layout_);
}

ChannelLayout& ChannelLayout::operator=(const ChannelLayout& other) {
    if (this != &other) {
        av_channel_layout_copy(&layout_, &other.layout_);  // uninitialises ours first
    }
    return *this;
}

ChannelLayout::~ChannelLayout() { av_channel_layout_uninit(&layout_); }

bool same_sound_source(const SoundSource& a, const SoundSource& b) {
    return a.type == b.type && (a.type == SampleType::None || a.planar == b.planar) &&
           av_channel_layout_compare(&a.layout.get(), &b.layout.get()) == 0 && a.rate == b.rate;
}

void SwrFree::operator()(SwrContext* context) const { swr_free(&context); }

int64_t resampled_room(int64_t delay, int64_t samples, uint32_t source_rate) {
    const int64_t rate = source_rate == 0 ? 1 : source_rate;
    return (delay + samples) * int64_t{sound_rate} / rate + 64;
}

std::optional<AudioDecoder> open_audio_decoder(AVFormatContext& input) {
    const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) {
        return std::nullopt;
    }
    const AVStream& found = *input.streams[stream];
    const AVCodec* codec = avcodec_find_decoder(found.codecpar->codec_id);
    if (codec == nullptr) {
        return std::nullopt;
    }
    AudioDecoder sound;
    sound.decoder.reset(avcodec_alloc_context3(codec));
    if (!sound.decoder || avcodec_parameters_to_context(sound.decoder.get(), found.codecpar) < 0 ||
        avcodec_open2(sound.decoder.get(), codec, nullptr) < 0) {
        return std::nullopt;
    }
    sound.stream_index = stream;
    sound.time_base = found.time_base.den == 0
                          ? 0
                          : static_cast<double>(found.time_base.num) / found.time_base.den;
    return sound;
}

std::expected<std::vector<AudioChunkOut>, std::string> decode_audio_chunks(AudioDecoder& sound) {
    std::vector<AudioChunkOut> chunks;
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    }
    while (avcodec_receive_frame(sound.decoder.get(), frame.get()) >= 0) {
        settle_layout(*frame);
        SoundSource source{sample_type(frame->format),
                           av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame->format)) != 0,
                           ChannelLayout(frame->ch_layout),
                           static_cast<uint32_t>(std::max(frame->sample_rate, 0))};
        if (!sound.resampler || !same_sound_source(sound.resampler->input, source)) {
            auto made = make_resampler(*frame, std::move(source));
            if (!made) {
                return std::unexpected(std::move(made.error()));
            }
            sound.resampler = std::move(*made);  // the old context goes here
        }
        SwrContext* context = sound.resampler->context.get();
        const std::optional<double> time = frame_time(*frame, sound.time_base);
        const uint32_t rate = sound.resampler->input.rate;
        const int64_t room =
            resampled_room(swr_get_delay(context, rate == 0 ? 1 : rate), frame->nb_samples, rate);
        if (room > INT_MAX) {
            return std::unexpected(av_error_text(AVERROR(EINVAL)));
        }
        FramePtr out(av_frame_alloc());
        if (!out) {
            return std::unexpected(av_error_text(AVERROR(ENOMEM)));
        }
        out->format = AV_SAMPLE_FMT_FLT;
        out->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        out->sample_rate = static_cast<int>(sound_rate);
        out->nb_samples = static_cast<int>(room);
        if (const int got = av_frame_get_buffer(out.get(), 0); got < 0) {
            return std::unexpected(av_error_text(got));
        }
        if (const int converted = swr_convert_frame(context, out.get(), frame.get());
            converted < 0) {
            return std::unexpected(av_error_text(converted));
        }
        const size_t bytes = static_cast<size_t>(out->nb_samples) * 2 * sizeof(float);
        chunks.push_back(
            AudioChunkOut{time, bytes_to_samples(std::span(out->data[0], bytes), sizeof(float))});
        av_frame_unref(frame.get());
    }
    return chunks;
}

std::expected<std::vector<AudioChunkOut>, std::string> decode_audio_packet(AudioDecoder& sound,
                                                                           const AVPacket& packet) {
    if (avcodec_send_packet(sound.decoder.get(), &packet) < 0) {
        return {};
    }
    return decode_audio_chunks(sound);
}

void flush_audio_decoder(AudioDecoder& sound) {
    avcodec_flush_buffers(sound.decoder.get());
    // The resampler keeps the last input samples for its filter (and, between rates, output it
    // could not give yet); left in, they would come out after the seek.
    sound.resampler.reset();
}

}  // namespace tandra
