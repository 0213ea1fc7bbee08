#include "media/capture/sound_decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace tandra {
namespace {

constexpr int mixer_rate = 48000;

}  // namespace

SoundDecoding::~SoundDecoding() {
    av_frame_free(&frame_);
    swr_free(&converter_);
    avcodec_free_context(&decoder_);
}

std::unique_ptr<SoundDecoding> open_sound_decoding(AVFormatContext& input) {
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || codec == nullptr) {
        return nullptr;
    }
    std::unique_ptr<SoundDecoding> sound(new SoundDecoding());
    sound->stream_ = stream;
    sound->decoder_ = avcodec_alloc_context3(codec);
    sound->frame_ = av_frame_alloc();
    if (sound->decoder_ == nullptr || sound->frame_ == nullptr ||
        avcodec_parameters_to_context(sound->decoder_, input.streams[stream]->codecpar) < 0 ||
        avcodec_open2(sound->decoder_, codec, nullptr) < 0) {
        return nullptr;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout source{};
    if (av_channel_layout_check(&sound->decoder_->ch_layout) == 0 ||
        sound->decoder_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&source, std::max(sound->decoder_->ch_layout.nb_channels, 1));
    } else if (av_channel_layout_copy(&source, &sound->decoder_->ch_layout) < 0) {
        return nullptr;
    }
    const int made =
        swr_alloc_set_opts2(&sound->converter_, &stereo, AV_SAMPLE_FMT_FLT, mixer_rate, &source,
                            sound->decoder_->sample_fmt, sound->decoder_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&source);
    if (made < 0 || swr_init(sound->converter_) < 0) {
        return nullptr;
    }
    return sound;
}

std::vector<std::vector<float>> SoundDecoding::decode(const AVPacket& packet) {
    std::vector<std::vector<float>> blocks;
    if (avcodec_send_packet(decoder_, &packet) < 0) {
        return blocks;
    }
    while (avcodec_receive_frame(decoder_, frame_) >= 0) {
        const int room = swr_get_out_samples(converter_, frame_->nb_samples);
        if (room > 0) {
            std::vector<float> block(static_cast<size_t>(room) * 2);
            auto* out = reinterpret_cast<uint8_t*>(block.data());
            const int got =
                swr_convert(converter_, &out, room,
                            const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
            if (got > 0) {
                block.resize(static_cast<size_t>(got) * 2);
                blocks.push_back(std::move(block));
            }
        }
        av_frame_unref(frame_);
    }
    return blocks;
}

void SoundDecoding::flush() {
    avcodec_flush_buffers(decoder_);
    // The converter keeps the last input samples for its filter (and, between rates, the output
    // it could not give yet); left in, they would come out after the seek. Initialising it again
    // with the same settings starts it empty.
    swr_init(converter_);
}

}  // namespace tandra
