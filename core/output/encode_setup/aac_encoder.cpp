#include "output/encode_setup/aac_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include "output/encoder_choice/ffmpeg_error_text.h"

namespace tandra::output {

Result<AudioEncoder> open_aac_encoder(uint64_t track, size_t stream_index) {
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (codec == nullptr) {
        return fail("aac: not in this FFmpeg");
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        return fail("aac: out of memory for the encoder");
    }
    if (context->codec_type == AVMEDIA_TYPE_UNKNOWN) {
        context->codec_type = AVMEDIA_TYPE_AUDIO;
    } else if (context->codec_type != AVMEDIA_TYPE_AUDIO) {
        return fail(ffmpeg_error_text(AVERROR_INVALIDDATA));
    }
    context->sample_rate = 48000;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(&context->ch_layout, &stereo) < 0) {
        return fail("aac: out of memory for the encoder");
    }
    context->bit_rate = 192000;
    context->time_base = AVRational{1, 48000};
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
        return fail("aac: " + ffmpeg_error_text(opened));
    }
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return fail("aac: out of memory for a sound frame");
    }
    frame->nb_samples = context->frame_size > 0 ? context->frame_size : 1;
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 48000;
    if (av_channel_layout_copy(&frame->ch_layout, &stereo) < 0) {
        return fail("aac: out of memory for a sound frame");
    }
    if (const int made = av_frame_get_buffer(frame.get(), 0); made < 0) {
        return fail("aac: " + ffmpeg_error_text(made));
    }
    AudioEncoder encoder;
    encoder.encoder = std::move(context);
    encoder.frame = std::move(frame);
    encoder.stream_index = stream_index;
    encoder.track = track;
    return encoder;
}

Result<PipelineStream> aac_stream(const AudioEncoder& encoder) {
    PipelineStream stream;
    stream.kind = encoder.track == 99 ? StreamKind::AacTrack99 : StreamKind::AacTrack;
    stream.index = encoder.track;
    stream.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    if (!stream.parameters) {
        return fail("aac: out of memory for the stream");
    }
    if (const int copied =
            avcodec_parameters_from_context(stream.parameters.get(), encoder.encoder.get());
        copied < 0) {
        return fail("aac: " + ffmpeg_error_text(copied));
    }
    stream.time_base_num = 1;
    stream.time_base_den = 48000;
    return stream;
}

}  // namespace tandra::output
