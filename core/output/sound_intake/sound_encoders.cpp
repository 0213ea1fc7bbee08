#include "output/sound_intake/sound_encoders.h"

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <string>

namespace tandra::output {

namespace {

struct SoundEncoderSetup {
    const char* name;
    AVSampleFormat format;
    int64_t bit_rate;
    bool global_header;
    // "application" and "frame_duration" for Opus; none for AAC.
    bool opus_options;
};

Result<OpenedSoundEncoder> open_sound_encoder(const SoundEncoderSetup& setup) {
    const std::string name = setup.name;
    const AVCodec* codec = avcodec_find_encoder_by_name(setup.name);
    if (!codec) return fail(name + ": not in this FFmpeg");
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return fail(ffmpeg_error_text(AVERROR(ENOMEM)));
    if (context->codec_type == AVMEDIA_TYPE_UNKNOWN) context->codec_type = AVMEDIA_TYPE_AUDIO;
    if (context->codec_type != AVMEDIA_TYPE_AUDIO)
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    context->sample_rate = 48000;
    context->sample_fmt = setup.format;
    av_channel_layout_uninit(&context->ch_layout);
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&context->ch_layout, &stereo);
    context->bit_rate = setup.bit_rate;
    context->time_base = AVRational{1, 48000};
    if (setup.global_header) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    if (setup.opus_options) {
        av_dict_set(&options, "application", "audio", 0);
        av_dict_set(&options, "frame_duration", "20", 0);
    }
    const int opened = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    if (opened < 0) return fail(name + ": " + ffmpeg_error_text(opened));

    FramePtr frame(av_frame_alloc());
    if (!frame) return fail(ffmpeg_error_text(AVERROR(ENOMEM)));
    frame->format = setup.format;
    frame->nb_samples = context->frame_size > 0 ? context->frame_size : 1;
    frame->sample_rate = 48000;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    if (const int got = av_frame_get_buffer(frame.get(), 0); got < 0)
        return fail(name + ": " + ffmpeg_error_text(got));
    return OpenedSoundEncoder{std::move(context), std::move(frame),
                              setup.format == AV_SAMPLE_FMT_FLT};
}

}  // namespace

Result<OpenedSoundEncoder> open_aac_codec() {
    return open_sound_encoder({"aac", AV_SAMPLE_FMT_FLTP, 192000, true, false});
}

Result<OpenedSoundEncoder> open_opus_codec(uint32_t kbps) {
    const int64_t bit_rate = int64_t{std::max<uint32_t>(kbps, 6)} * 1000;
    return open_sound_encoder({"libopus", AV_SAMPLE_FMT_FLT, bit_rate, false, true});
}

}  // namespace tandra::output
