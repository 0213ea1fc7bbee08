#include "output/sound_intake/sound_drain.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <vector>

namespace tandra::output {
namespace {

// A real FFmpeg sound encoder at 48000 Hz stereo with its reusable frame.
struct Encoder {
    explicit Encoder(const char* name, AVSampleFormat format) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        if (!codec) return;
        context = avcodec_alloc_context3(codec);
        context->sample_rate = 48000;
        context->sample_fmt = format;
        av_channel_layout_default(&context->ch_layout, 2);
        context->bit_rate = 128000;
        context->time_base = {1, 48000};
        if (avcodec_open2(context, codec, nullptr) < 0) return;
        frame = av_frame_alloc();
        frame->format = format;
        frame->nb_samples = context->frame_size > 0 ? context->frame_size : 1;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        frame->sample_rate = 48000;
        opened = av_frame_get_buffer(frame, 0) >= 0;
    }
    ~Encoder() {
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    bool opened = false;
};

void queue_tone(SoundTimeline& timeline, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        timeline.left.push_back(0.25f);
        timeline.right.push_back(-0.25f);
    }
}

TEST(SoundDrain, AacEncodesWholeFramesAndFlushFillsTheLastWithSilence) {
    Encoder aac("aac", AV_SAMPLE_FMT_FLTP);
    ASSERT_TRUE(aac.opened) << "FFmpeg's aac encoder";
    ASSERT_EQ(aac.frame->nb_samples, 1024);
    SoundTimeline timeline;
    queue_tone(timeline, 2 * 1024 + 500);
    std::vector<int64_t> packet_times;
    const SoundPacketSink sink = [&](const AVPacket& p) { packet_times.push_back(p.pts); };

    ASSERT_TRUE(drain_sound_encoder(*aac.context, *aac.frame, timeline, false, sink));
    EXPECT_EQ(timeline.sent, 2048);
    EXPECT_EQ(timeline.left.size(), 500u);  // less than a frame waits for more
    ASSERT_TRUE(drain_sound_encoder(*aac.context, *aac.frame, timeline, true, sink));
    EXPECT_EQ(timeline.sent, 3 * 1024);
    EXPECT_TRUE(timeline.left.empty());
    EXPECT_TRUE(timeline.right.empty());
    EXPECT_FALSE(packet_times.empty());
    for (size_t i = 1; i < packet_times.size(); ++i) EXPECT_GT(packet_times[i], packet_times[i - 1]);
}

TEST(SoundDrain, OpusTakesInterleavedFramesFromWhereItsSoundBegins) {
    Encoder opus("libopus", AV_SAMPLE_FMT_FLT);
    ASSERT_TRUE(opus.opened) << "FFmpeg's libopus encoder";
    ASSERT_EQ(opus.frame->nb_samples, 960);
    SoundTimeline timeline;
    timeline.packed = true;
    timeline.sent = 12000;  // its first block landed a quarter second in
    queue_tone(timeline, 3 * 960);
    std::vector<int64_t> packet_times;
    ASSERT_TRUE(drain_sound_encoder(*opus.context, *opus.frame, timeline, false,
                                    [&](const AVPacket& p) { packet_times.push_back(p.pts); }));
    EXPECT_EQ(timeline.sent, 12000 + 3 * 960);
    ASSERT_FALSE(packet_times.empty());
    EXPECT_GE(packet_times.front(), 12000 - 960);  // the encoder's own delay aside
}

TEST(SoundDrain, AFrameOfAnotherSampleFormatIsAnError) {
    Encoder aac("aac", AV_SAMPLE_FMT_FLTP);
    ASSERT_TRUE(aac.opened);
    aac.frame->format = AV_SAMPLE_FMT_S16;
    SoundTimeline timeline;
    queue_tone(timeline, 1024);
    EXPECT_FALSE(drain_sound_encoder(*aac.context, *aac.frame, timeline, false, [](const AVPacket&) {}));
}

}  // namespace
}  // namespace tandra::output
