#include "output/encoder_choice/h264_encoder.h"

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <climits>
#include <cstring>

#include "output/encoder_choice/card_binding.h"
#include "output/ffmpeg_owners/ffmpeg_error_text.h"
#include "output/encoder_choice/encoder_candidates.h"
#include "output/errors/record_log.h"

namespace tandra::output {
namespace {

struct DictionaryFree {
    AVDictionary* dictionary = nullptr;
    ~DictionaryFree() { av_dict_free(&dictionary); }
};

int as_int(uint64_t value) {
    return static_cast<int>(std::min<uint64_t>(value, INT_MAX));
}

// The pictures of a VA-API encoder are its device's surfaces; those through memory are uploaded
// into a pool of NV12 surfaces made here.
Result<void> add_vaapi_frames(AVCodecContext& context) {
    AVBufferRef* frames = av_hwframe_ctx_alloc(context.hw_device_ctx);
    if (frames == nullptr) {
        return fail("out of memory for the encoder's pictures");
    }
    auto* pool = reinterpret_cast<AVHWFramesContext*>(frames->data);
    pool->format = AV_PIX_FMT_VAAPI;
    pool->sw_format = AV_PIX_FMT_NV12;
    pool->width = context.width;
    pool->height = context.height;
    pool->initial_pool_size = 8;
    if (const int made = av_hwframe_ctx_init(frames); made < 0) {
        av_buffer_unref(&frames);
        return fail(ffmpeg_error_text(made));
    }
    context.pix_fmt = AV_PIX_FMT_VAAPI;
    context.sw_pix_fmt = AV_PIX_FMT_NV12;
    context.hw_frames_ctx = frames;
    return {};
}

}  // namespace

EncoderOptions h264_encoder_options(std::string_view encoder, bool low_latency) {
    EncoderOptions options{{"profile", "main"}};
    const auto set = [&](std::string key, std::string value) {
        for (auto& entry : options) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        options.emplace_back(std::move(key), std::move(value));
    };
    if (encoder == "h264_nvenc") {
        set("preset", "p5");
        set("tune", "hq");
        set("rc", "cbr");
        set("forced-idr", "1");
        if (low_latency) {
            set("tune", "ll");
            set("no-scenecut", "1");
        }
    } else if (encoder == "h264_amf") {
        set("rc", "cbr");
        set("forced_idr", "1");
        set("quality", "quality");
    } else if (encoder == "h264_qsv") {
        set("preset", "medium");
        set("forced_idr", "1");
    } else if (encoder == "h264_videotoolbox") {
        set("realtime", "1");
    }
    return options;
}

uint32_t gop_frames(const H264Shape& shape) {
    const uint64_t frames = uint64_t{shape.fps_num} * std::max<uint32_t>(shape.keyint_seconds, 1) /
                            std::max<uint32_t>(shape.fps_den, 1);
    return static_cast<uint32_t>(std::clamp<uint64_t>(frames, 1, UINT32_MAX));
}

Result<CodecContextPtr> open_ffmpeg_h264_encoder(const AVCodec& codec, std::string_view encoder,
                                                 const std::optional<EncodeCard>& card,
                                                 const H264Shape& shape, AVBufferRef* frames) {
    // FFmpeg keeps sizes and rates in int: one it can't hold, or 0, is refused before opening.
    const auto usable = [](uint32_t n) { return n > 0 && n <= static_cast<uint32_t>(INT_MAX); };
    if (!usable(shape.width) || !usable(shape.height) || !usable(shape.fps_num) ||
        !usable(std::max<uint32_t>(shape.fps_den, 1))) {
        return fail(fmt::format("no encoder opens at {}x{} and {}/{} frames per second",
                                shape.width, shape.height, shape.fps_num, shape.fps_den));
    }
    CodecContextPtr context(avcodec_alloc_context3(&codec));
    if (!context) {
        return fail("out of memory for the encoder");
    }
    if (context->codec_type == AVMEDIA_TYPE_UNKNOWN) {
        context->codec_type = AVMEDIA_TYPE_VIDEO;
    } else if (context->codec_type != AVMEDIA_TYPE_VIDEO) {
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    }
    context->width = as_int(shape.width);
    context->height = as_int(shape.height);
    context->pix_fmt = AV_PIX_FMT_NV12;
    const int den = as_int(std::max<uint32_t>(shape.fps_den, 1));
    context->time_base = AVRational{den, as_int(shape.fps_num)};
    context->framerate = AVRational{as_int(shape.fps_num), den};
    const int gop = as_int(gop_frames(shape));
    context->gop_size = gop;
    context->keyint_min = gop;
    context->max_b_frames = 0;
    const int64_t k = std::max<uint32_t>(shape.kbps, 100);
    context->bit_rate = k * 1000;
    context->rc_max_rate = k * 1000;
    context->rc_buffer_size = as_int(static_cast<uint64_t>(k) * 2000);
    context->color_primaries = AVCOL_PRI_BT709;
    context->color_trc = AVCOL_TRC_BT709;
    context->colorspace = AVCOL_SPC_BT709;
    context->color_range = AVCOL_RANGE_MPEG;
    if (frames != nullptr) {
        const auto* pool = reinterpret_cast<const AVHWFramesContext*>(frames->data);
        context->pix_fmt = pool->format;
        context->sw_pix_fmt = pool->sw_format;
        context->hw_frames_ctx = av_buffer_ref(frames);
        if (context->hw_frames_ctx == nullptr) {
            return fail("out of memory for the encoder");
        }
    }
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    DictionaryFree options;
    for (const auto& [key, value] : h264_encoder_options(encoder, shape.low_latency)) {
        av_dict_set(&options.dictionary, key.c_str(), value.c_str(), 0);
    }
    if (frames == nullptr) {
        TRY(bind_encoder_card(*context, encoder, card, options.dictionary));
        if (encoder == "h264_vaapi" && context->hw_device_ctx != nullptr) {
            TRY(add_vaapi_frames(*context));
        }
    }
    if (av_codec_is_encoder(&codec) == 0) {
        return fail(ffmpeg_error_text(AVERROR_ENCODER_NOT_FOUND));
    }
    if (const int opened = avcodec_open2(context.get(), &codec, &options.dictionary);
        opened < 0) {
        return fail(ffmpeg_error_text(opened));
    }
    return context;
}

Result<H264Encoder> open_h264_encoder(std::string_view encoder,
                                      const std::optional<EncodeCard>& card,
                                      const H264Shape& shape, const X264Options& x264) {
    if (is_x264_name(encoder)) {
        X264Config config;
        config.x264 = x264;
        config.fps_num = shape.fps_num;
        config.fps_den = shape.fps_den;
        config.width = shape.width;
        config.height = shape.height;
        config.kbps = shape.kbps;
        config.gop_frames = gop_frames(shape);
        config.low_latency = shape.low_latency;
        return H264Encoder(TRY(open_x264_encoder(config)));
    }
    const std::string name(encoder);
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        return fail("not in this FFmpeg");
    }
    std::optional<EncodeCard> on = card;
    if (encoder == "h264_nvenc" && !on) {
        on = encode_card();
        if (on) {
            record_log(fmt::format("[tandra-record] h264_nvenc {}", card_label(*on)));
        }
    }
    return H264Encoder(TRY(open_ffmpeg_h264_encoder(*codec, encoder, on, shape)));
}

Result<CodecParametersPtr> h264_stream_parameters(const H264Encoder& encoder) {
    if (const auto* x264 = std::get_if<X264Encoder>(&encoder)) {
        X264CodecParameters described = x264_codec_parameters(*x264);
        if (!described.parameters) {
            return fail("out of memory for the stream");
        }
        return std::move(described.parameters);
    }
    CodecParametersPtr parameters(avcodec_parameters_alloc());
    if (!parameters) {
        return fail("out of memory for the stream");
    }
    const int copied = avcodec_parameters_from_context(
        parameters.get(), std::get<CodecContextPtr>(encoder).get());
    if (copied < 0) {
        return fail(ffmpeg_error_text(copied));
    }
    return parameters;
}

}  // namespace tandra::output
