#pragma once
// For tests: a short program encoded once for real (a moving pattern with FFmpeg's libx264, a tone
// with its AAC encoder), and a fake stream that repeats its packets with advancing times for as
// long as a test wants, each packet's payload a fresh buffer whose live bytes are counted.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/ffmpeg_owners/ffmpeg_owners.h"
#include "output/replay/replay_packet.h"

namespace tandra::output::replay_test {

inline constexpr int program_fps = 30;
inline constexpr int program_width = 320;
inline constexpr int program_height = 240;
inline constexpr int sample_rate = 48000;
inline constexpr int audio_frame = 1024;

struct EncodedStream {
    CodecParametersPtr parameters;
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
    std::vector<PacketPtr> packets;  // in order; the video's first is a keyframe
};

struct EncodedProgram {
    EncodedStream video;
    EncodedStream audio;
    int keyframe_seconds = 2;
};

inline void check(int result, const char* what) {
    if (result < 0) {
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
    }
}

inline void drain(AVCodecContext& encoder, EncodedStream& into) {
    for (;;) {
        PacketPtr packet(av_packet_alloc());
        const int got = avcodec_receive_packet(&encoder, packet.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
            return;
        }
        check(got, "avcodec_receive_packet");
        into.packets.push_back(std::move(packet));
    }
}

inline EncodedStream finish_stream(AVCodecContext& encoder, EncodedStream stream) {
    check(avcodec_send_frame(&encoder, nullptr), "flushing the encoder");
    drain(encoder, stream);
    stream.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    check(avcodec_parameters_from_context(stream.parameters.get(), &encoder), "parameters");
    stream.time_base_num = encoder.time_base.num;
    stream.time_base_den = encoder.time_base.den;
    return stream;
}

// `seconds` of pictures (a whole number of keyframe groups) with a keyframe every
// `keyframe_seconds`, and as much sound.
inline EncodedStream encode_pattern(int seconds, int keyframe_seconds) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        throw std::runtime_error("this FFmpeg has no libx264 encoder");
    }
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = program_width;
    encoder->height = program_height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, program_fps};
    encoder->framerate = AVRational{program_fps, 1};
    encoder->gop_size = program_fps * keyframe_seconds;
    encoder->keyint_min = encoder->gop_size;
    encoder->max_b_frames = 0;
    encoder->bit_rate = 800000;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoder->priv_data, "x264-params", "scenecut=0:threads=1", 0);
    check(avcodec_open2(encoder.get(), codec, nullptr), "opening libx264");
    FramePtr frame(av_frame_alloc());
    frame->width = program_width;
    frame->height = program_height;
    frame->format = AV_PIX_FMT_YUV420P;
    check(av_frame_get_buffer(frame.get(), 0), "a picture");
    EncodedStream stream;
    for (int index = 0; index < seconds * program_fps; ++index) {
        check(av_frame_make_writable(frame.get()), "a writable picture");
        for (int y = 0; y < program_height; ++y) {
            for (int x = 0; x < program_width; ++x) {
                frame->data[0][y * frame->linesize[0] + x] =
                    static_cast<uint8_t>(x + y + 3 * index);
            }
        }
        for (int y = 0; y < program_height / 2; ++y) {
            for (int x = 0; x < program_width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + y + index);
                frame->data[2][y * frame->linesize[2] + x] =
                    static_cast<uint8_t>(64 + x + 2 * index);
            }
        }
        frame->pts = index;
        check(avcodec_send_frame(encoder.get(), frame.get()), "encoding a picture");
        drain(*encoder, stream);
    }
    return finish_stream(*encoder, std::move(stream));
}

inline EncodedStream encode_tone(int seconds) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->sample_rate = sample_rate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = 128000;
    encoder->time_base = AVRational{1, sample_rate};
    av_channel_layout_default(&encoder->ch_layout, 2);
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(encoder.get(), codec, nullptr), "opening the AAC encoder");
    FramePtr frame(av_frame_alloc());
    frame->nb_samples = encoder->frame_size;
    frame->format = AV_SAMPLE_FMT_FLTP;
    check(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "a layout");
    check(av_frame_get_buffer(frame.get(), 0), "a sound frame");
    EncodedStream stream;
    const int frames = seconds * sample_rate / encoder->frame_size;
    for (int index = 0; index < frames; ++index) {
        check(av_frame_make_writable(frame.get()), "a writable sound frame");
        for (int n = 0; n < frame->nb_samples; ++n) {
            const double t = static_cast<double>(index * frame->nb_samples + n) / sample_rate;
            const auto v = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 1000.0 * t));
            reinterpret_cast<float*>(frame->data[0])[n] = v;
            reinterpret_cast<float*>(frame->data[1])[n] = v;
        }
        frame->pts = int64_t{index} * frame->nb_samples;
        check(avcodec_send_frame(encoder.get(), frame.get()), "encoding sound");
        drain(*encoder, stream);
    }
    return finish_stream(*encoder, std::move(stream));
}

inline EncodedProgram encode_program(int seconds, int keyframe_seconds) {
    av_log_set_level(AV_LOG_ERROR);  // as the engine has it: the encoders' and muxers' words only
    EncodedProgram program;
    program.keyframe_seconds = keyframe_seconds;
    program.video = encode_pattern(seconds, keyframe_seconds);
    program.audio = encode_tone(seconds);
    return program;
}

// The payload bytes of the fake stream's packets that are still referenced somewhere.
inline std::atomic<int64_t>& live_payload_bytes() {
    static std::atomic<int64_t> bytes{0};
    return bytes;
}

inline void free_counted(void* opaque, uint8_t* data) {
    live_payload_bytes() -= reinterpret_cast<intptr_t>(opaque);
    av_free(data);
}

// A new packet with a counted copy of `source`'s payload, its flags and the given times.
inline PacketPtr counted_copy(const AVPacket& source, int64_t pts, int64_t duration) {
    const int size = source.size;
    auto* data =
        static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(data, source.data, static_cast<size_t>(size));
    PacketPtr packet(av_packet_alloc());
    packet->buf = av_buffer_create(data, size + AV_INPUT_BUFFER_PADDING_SIZE, free_counted,
                                   reinterpret_cast<void*>(static_cast<intptr_t>(size)), 0);
    live_payload_bytes() += size;
    packet->data = data;
    packet->size = size;
    packet->flags = source.flags;
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = duration;
    return packet;
}

struct FakePacket {
    PacketPtr packet;
    uint64_t stream = 0;  // 0 video, 1 sound
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
};

// The program's packets over and over, video frame i taking the payload of picture i modulo the
// program's length (so its keyframe groups repeat whole) and sound frame k the payload of sound
// packet k modulo their number, interleaved in time order.
class FakeStream {
  public:
    explicit FakeStream(const EncodedProgram& program) : program_(program) {}

    FakePacket next() {
        const double video_at = static_cast<double>(video_) / program_fps;
        const double audio_at = static_cast<double>(audio_) * audio_frame / sample_rate;
        if (video_at <= audio_at) {
            const auto& packets = program_.video.packets;
            const AVPacket& source = *packets[video_ % packets.size()];
            return FakePacket{counted_copy(source, static_cast<int64_t>(video_++), 1), 0, 1,
                              program_fps};
        }
        const auto& packets = program_.audio.packets;
        const AVPacket& source = *packets[audio_ % packets.size()];
        const int64_t pts = static_cast<int64_t>(audio_++) * audio_frame;
        return FakePacket{counted_copy(source, pts, audio_frame), 1, 1, sample_rate};
    }

    double video_seconds() const { return static_cast<double>(video_) / program_fps; }
    uint64_t video_packets() const { return video_; }

  private:
    const EncodedProgram& program_;
    uint64_t video_ = 0;
    uint64_t audio_ = 0;
};

// The streams of a replay of the program: its video, then its sound.
inline std::vector<ReplayStream> program_streams(const EncodedProgram& program) {
    std::vector<ReplayStream> streams;
    for (const EncodedStream* stream : {&program.video, &program.audio}) {
        CodecParametersPtr copy(avcodec_parameters_alloc());
        check(avcodec_parameters_copy(copy.get(), stream->parameters.get()), "copying parameters");
        streams.push_back(ReplayStream{stream == &program.video, std::move(copy),
                                       stream->time_base_num, stream->time_base_den});
    }
    return streams;
}

}  // namespace tandra::output::replay_test
