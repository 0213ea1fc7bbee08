#include "test_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace tandra::output::stream::test {
namespace {

struct ContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

void drain(AVCodecContext* codec, uint64_t slot, std::vector<TestPacket>& out) {
    while (true) {
        std::unique_ptr<AVPacket, PacketFree> p(av_packet_alloc());
        if (avcodec_receive_packet(codec, p.get()) != 0)
            return;
        out.push_back(TestPacket{std::move(p), slot, {codec->time_base.num, codec->time_base.den}});
    }
}

StreamParameters parameters_of(const AVCodecContext* codec) {
    CodecParametersPtr p(avcodec_parameters_alloc());
    EXPECT_GE(avcodec_parameters_from_context(p.get(), codec), 0);
    return StreamParameters{std::move(p), codec->time_base.num, codec->time_base.den};
}

double seconds(const TestPacket& p) {
    const int64_t t = p.packet->dts != AV_NOPTS_VALUE ? p.packet->dts : p.packet->pts;
    return static_cast<double>(t) * p.time_base.num / p.time_base.den;
}

TestProgram encode(bool global_headers) {
    TestProgram program;
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    EXPECT_NE(x264, nullptr) << "FFmpeg has no libx264 encoder";
    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    EXPECT_NE(aac, nullptr);
    if (x264 == nullptr || aac == nullptr)
        return program;

    std::unique_ptr<AVCodecContext, ContextFree> video(avcodec_alloc_context3(x264));
    video->width = 320;
    video->height = 240;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, 30};
    video->framerate = AVRational{30, 1};
    video->gop_size = 30;
    video->max_b_frames = 0;
    video->bit_rate = 600'000;
    if (global_headers)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "ultrafast", 0);
    av_opt_set(video->priv_data, "tune", "zerolatency", 0);
    EXPECT_EQ(avcodec_open2(video.get(), x264, nullptr), 0);

    std::unique_ptr<AVCodecContext, ContextFree> sound(avcodec_alloc_context3(aac));
    sound->sample_rate = 48000;
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&sound->ch_layout, 2);
    sound->bit_rate = 128'000;
    sound->time_base = AVRational{1, 48000};
    sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    EXPECT_EQ(avcodec_open2(sound.get(), aac, nullptr), 0);

    std::vector<TestPacket> pictures;
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    frame->width = 320;
    frame->height = 240;
    frame->format = AV_PIX_FMT_YUV420P;
    EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    const int pictures_total = program_seconds * 30;
    for (int i = 0; i < pictures_total; ++i) {
        EXPECT_EQ(av_frame_make_writable(frame.get()), 0);
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + 5 * i);
            }
        }
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + y + 2 * i);
                frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + x + 3 * i);
            }
        }
        frame->pts = i;
        EXPECT_EQ(avcodec_send_frame(video.get(), frame.get()), 0);
        drain(video.get(), 0, pictures);
    }
    avcodec_send_frame(video.get(), nullptr);
    drain(video.get(), 0, pictures);

    std::vector<TestPacket> blocks;
    std::unique_ptr<AVFrame, FrameFree> samples(av_frame_alloc());
    samples->nb_samples = sound->frame_size;
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = 48000;
    av_channel_layout_default(&samples->ch_layout, 2);
    EXPECT_EQ(av_frame_get_buffer(samples.get(), 0), 0);
    int64_t written = 0;
    while (written < int64_t{program_seconds} * 48000) {
        EXPECT_EQ(av_frame_make_writable(samples.get()), 0);
        for (int c = 0; c < 2; ++c) {
            auto* data = reinterpret_cast<float*>(samples->data[c]);
            for (int n = 0; n < samples->nb_samples; ++n) {
                data[n] = static_cast<float>(
                    0.4 * std::sin(2 * std::numbers::pi * 1000.0 * double(written + n) / 48000.0));
            }
        }
        samples->pts = written;
        EXPECT_EQ(avcodec_send_frame(sound.get(), samples.get()), 0);
        drain(sound.get(), 1, blocks);
        written += samples->nb_samples;
    }
    avcodec_send_frame(sound.get(), nullptr);
    drain(sound.get(), 1, blocks);

    program.video_frames = static_cast<int>(pictures.size());
    for (const TestPacket& p : pictures) {
        if (p.packet->flags & AV_PKT_FLAG_KEY)
            ++program.key_frames;
    }
    program.streams.push_back(parameters_of(video.get()));
    program.streams.push_back(parameters_of(sound.get()));
    program.packets = std::move(pictures);
    for (TestPacket& b : blocks)
        program.packets.push_back(std::move(b));
    std::stable_sort(
        program.packets.begin(), program.packets.end(),
        [](const TestPacket& a, const TestPacket& b) { return seconds(a) < seconds(b); });
    return program;
}

}  // namespace

const TestProgram& test_program(bool global_headers) {
    static const TestProgram with = encode(true);
    static const TestProgram without = encode(false);
    return global_headers ? with : without;
}

std::vector<TestPacket> copy_packets(const TestProgram& program) {
    std::vector<TestPacket> out;
    for (const TestPacket& p : program.packets) {
        std::unique_ptr<AVPacket, PacketFree> copy(av_packet_alloc());
        EXPECT_EQ(av_packet_ref(copy.get(), p.packet.get()), 0);
        out.push_back(TestPacket{std::move(copy), p.slot, p.time_base});
    }
    return out;
}

std::vector<StreamParameters> copy_streams(const TestProgram& program) {
    auto copies = copy_stream_parameters(program.streams);
    EXPECT_TRUE(copies.has_value());
    return copies ? std::move(*copies) : std::vector<StreamParameters>{};
}

}  // namespace tandra::output::stream::test
