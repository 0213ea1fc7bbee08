#include "tests/test_packets.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tandra::output::muxer_test {
namespace {

struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextFree>;
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

ContextPtr open_video(int keyframe_interval) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    check(codec != nullptr, "FFmpeg has no libx264 encoder");
    ContextPtr context(avcodec_alloc_context3(codec));
    context->width = program_width;
    context->height = program_height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = AVRational{1, program_fps};
    context->framerate = AVRational{program_fps, 1};
    context->gop_size = keyframe_interval;
    context->keyint_min = keyframe_interval;
    context->max_b_frames = 0;
    context->bit_rate = 600'000;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(context->priv_data, "preset", "ultrafast", 0);
    av_opt_set(context->priv_data, "tune", "zerolatency", 0);
    av_opt_set(context->priv_data, "x264-params", "scenecut=0:threads=1", 0);
    check(avcodec_open2(context.get(), codec, nullptr) == 0, "libx264 didn't open");
    return context;
}

ContextPtr open_audio() {
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    check(codec != nullptr, "FFmpeg has no AAC encoder");
    ContextPtr context(avcodec_alloc_context3(codec));
    context->sample_rate = sample_rate;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, 2);
    context->bit_rate = 128'000;
    context->time_base = AVRational{1, sample_rate};
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(context.get(), codec, nullptr) == 0, "the AAC encoder didn't open");
    return context;
}

void take_packets(AVCodecContext* context, uint64_t slot, std::vector<EncodedPacket>& out) {
    for (;;) {
        PacketPtr packet(av_packet_alloc());
        if (avcodec_receive_packet(context, packet.get()) < 0) {
            return;
        }
        out.push_back({std::move(packet), slot, {context->time_base.num, context->time_base.den},
                       std::nullopt});
    }
}

double seconds_of(const EncodedPacket& packet) {
    return static_cast<double>(packet.packet->dts) * packet.time_base.num / packet.time_base.den;
}

}  // namespace

TestProgram encode_test_program(int seconds, int keyframe_interval) {
    TestProgram program;
    ContextPtr video = open_video(keyframe_interval);
    ContextPtr audio = open_audio();
    std::vector<EncodedPacket> video_packets;
    std::vector<EncodedPacket> audio_packets;

    FramePtr picture(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = program_width;
    picture->height = program_height;
    check(av_frame_get_buffer(picture.get(), 0) == 0, "no picture buffer");
    for (int i = 0; i < seconds * program_fps; ++i) {
        check(av_frame_make_writable(picture.get()) == 0, "picture not writable");
        for (int y = 0; y < program_height; ++y) {
            for (int x = 0; x < program_width; ++x) {
                picture->data[0][y * picture->linesize[0] + x] =
                    static_cast<uint8_t>(x + y + 3 * i);
            }
        }
        for (int y = 0; y < program_height / 2; ++y) {
            for (int x = 0; x < program_width / 2; ++x) {
                picture->data[1][y * picture->linesize[1] + x] = static_cast<uint8_t>(128 + y + i);
                picture->data[2][y * picture->linesize[2] + x] =
                    static_cast<uint8_t>(64 + x + 2 * i);
            }
        }
        picture->pts = i;
        check(avcodec_send_frame(video.get(), picture.get()) == 0, "libx264 refused a picture");
        take_packets(video.get(), 0, video_packets);
    }
    avcodec_send_frame(video.get(), nullptr);
    take_packets(video.get(), 0, video_packets);

    FramePtr sound(av_frame_alloc());
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = sample_rate;
    sound->nb_samples = audio->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
    check(av_frame_get_buffer(sound.get(), 0) == 0, "no sound buffer");
    const int64_t total = int64_t{seconds} * sample_rate;
    for (int64_t at = 0; at < total; at += audio->frame_size) {
        check(av_frame_make_writable(sound.get()) == 0, "sound not writable");
        for (int n = 0; n < audio->frame_size; ++n) {
            const double t = static_cast<double>(at + n) / sample_rate;
            const auto v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * t));
            reinterpret_cast<float*>(sound->data[0])[n] = v;
            reinterpret_cast<float*>(sound->data[1])[n] = v;
        }
        sound->pts = at;
        check(avcodec_send_frame(audio.get(), sound.get()) == 0, "AAC refused a block");
        take_packets(audio.get(), 1, audio_packets);
    }
    avcodec_send_frame(audio.get(), nullptr);
    take_packets(audio.get(), 1, audio_packets);

    program.streams.push_back(
        {MuxerStreamKind::Video, CodecParametersPtr(avcodec_parameters_alloc()), {1, program_fps}});
    avcodec_parameters_from_context(program.streams[0].parameters.get(), video.get());
    program.streams.push_back(
        {MuxerStreamKind::Audio, CodecParametersPtr(avcodec_parameters_alloc()), {1, sample_rate}});
    avcodec_parameters_from_context(program.streams[1].parameters.get(), audio.get());

    program.video_frames = video_packets.size();
    program.audio_packets = audio_packets.size();
    std::merge(std::make_move_iterator(video_packets.begin()),
               std::make_move_iterator(video_packets.end()),
               std::make_move_iterator(audio_packets.begin()),
               std::make_move_iterator(audio_packets.end()), std::back_inserter(program.packets),
               [](const EncodedPacket& a, const EncodedPacket& b) {
                   return seconds_of(a) < seconds_of(b);
               });
    return program;
}

TestProgram read_program(const std::filesystem::path& file) {
    TestProgram program;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, file.c_str(), nullptr, nullptr) < 0) {
        return program;
    }
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* stream = input->streams[i];
            program.streams.push_back({stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                                           ? MuxerStreamKind::Video
                                           : MuxerStreamKind::Audio,
                                       copy_codec_parameters(*stream->codecpar),
                                       {stream->time_base.num, stream->time_base.den}});
        }
        for (;;) {
            PacketPtr packet(av_packet_alloc());
            if (av_read_frame(input, packet.get()) < 0) {
                break;
            }
            const uint64_t slot = static_cast<uint64_t>(packet->stream_index);
            const AVRational base = input->streams[slot]->time_base;
            (slot == 0 ? program.video_frames : program.audio_packets) += 1;
            program.packets.push_back({std::move(packet), slot, {base.num, base.den}, std::nullopt});
        }
    }
    avformat_close_input(&input);
    return program;
}

std::vector<MuxerStream> copy_streams(const std::vector<MuxerStream>& streams) {
    std::vector<MuxerStream> copies;
    for (const MuxerStream& stream : streams) {
        copies.push_back(
            {stream.kind, copy_codec_parameters(*stream.parameters), stream.time_base});
    }
    return copies;
}

EncodedPacket copy_packet(const EncodedPacket& packet) {
    return encoded_packet(*packet.packet, packet.slot, packet.time_base);
}

}  // namespace tandra::output::muxer_test
