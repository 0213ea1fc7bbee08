#include "output/replay/sink/replay_sink.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace tandra::output {
namespace {

PipelineStream stream_of(StreamKind kind, uint64_t index, AVCodecID codec, int32_t den) {
    PipelineStream stream;
    stream.kind = kind;
    stream.index = index;
    stream.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    stream.parameters->codec_id = codec;
    stream.time_base_num = 1;
    stream.time_base_den = den;
    return stream;
}

// An encode's streams as the set-up lists them: main video, sound tracks, rungs, Opus.
std::vector<PipelineStream> encode_streams() {
    std::vector<PipelineStream> streams;
    streams.push_back(stream_of(StreamKind::MainVideo, 0, AV_CODEC_ID_H264, 30));
    streams.push_back(stream_of(StreamKind::AacTrack, 1, AV_CODEC_ID_AAC, 48000));
    streams.push_back(stream_of(StreamKind::AacTrack99, 99, AV_CODEC_ID_AAC, 48000));
    streams.push_back(stream_of(StreamKind::AacTrack, 2, AV_CODEC_ID_AAC, 44100));
    streams.push_back(stream_of(StreamKind::Rung, 1, AV_CODEC_ID_H264, 15));
    streams.push_back(stream_of(StreamKind::OpusTrack, 1, AV_CODEC_ID_OPUS, 48000));
    return streams;
}

PacketPtr packet_of(int64_t pts, int size, bool key) {
    PacketPtr packet(av_packet_alloc());
    av_new_packet(packet.get(), size);
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = 1;
    packet->flags = key ? AV_PKT_FLAG_KEY : 0;
    return packet;
}

TEST(ReplaySink, TakesTheMainVideoAndTheSoundTracksOnly) {
    const auto streams = encode_streams();
    EXPECT_EQ(replay_streams_taken(streams),
              (std::vector<bool>{true, true, false, true, false, false}));
}

TEST(ReplaySink, ItsBufferHasTheTakenStreamsInOrderAndItsStatusSaysBuffering) {
    const auto streams = encode_streams();
    auto status = std::make_shared<SinkStatusCell>();
    auto sink = start_replay_sink(streams, replay_streams_taken(streams), {0, 5000, 2.0}, status);
    ASSERT_TRUE(sink) << fmt_output_error(sink.error());
    {
        auto buffer = sink->record()->buffer.strict();
        ASSERT_EQ(buffer->streams().size(), 3u);
        EXPECT_TRUE(buffer->streams()[0].video);
        EXPECT_FALSE(buffer->streams()[1].video);
        EXPECT_EQ(buffer->streams()[2].time_base_den, 44100);
        EXPECT_EQ(buffer->streams()[2].parameters->codec_id, AV_CODEC_ID_AAC);
        EXPECT_NE(buffer->streams()[0].parameters.get(), streams[0].parameters.get());
        EXPECT_EQ(buffer->seconds(), 1u);
        EXPECT_EQ(buffer->byte_budget(), 5000u);
        EXPECT_EQ(buffer->keyframe_interval(), 2.0);
    }
    SinkStatusGuard guard = lock_sink_status(*status);
    EXPECT_EQ(guard->phase, "buffering");
    EXPECT_EQ(sink_state(*guard), SinkState::Starting);
}

TEST(ReplaySink, EachPacketOfATakenStreamGoesIntoTheBufferAndIsCounted) {
    const auto streams = encode_streams();
    auto status = std::make_shared<SinkStatusCell>();
    auto sink = start_replay_sink(streams, replay_streams_taken(streams), {30, 0, 2.0}, status);
    ASSERT_TRUE(sink);
    sink->deliver(*packet_of(0, 100, false), 0, 1, 30);  // before a keyframe: let go, counted
    sink->deliver(*packet_of(1, 100, true), 0, 1, 30);
    sink->deliver(*packet_of(0, 10, false), 3, 1, 44100);  // track 2: replay stream 2
    sink->deliver(*packet_of(0, 10, false), 2, 1, 48000);  // track 99: not taken
    sink->deliver(*packet_of(0, 10, false), 4, 1, 15);     // a rung: not taken
    sink->deliver(*packet_of(0, 10, false), 9, 1, 15);     // no such stream
    {
        auto buffer = sink->record()->buffer.strict();
        ASSERT_EQ(buffer->packets().size(), 2u);
        EXPECT_TRUE(buffer->packets()[0].keyframe);
        EXPECT_EQ(buffer->packets()[1].stream_index, 2u);
        EXPECT_EQ(buffer->packets()[1].time_base_den, 44100);
    }
    {
        SinkStatusGuard guard = lock_sink_status(*status);
        EXPECT_EQ(guard->bytes, 210u);
        EXPECT_EQ(guard->packets, 3u);
        EXPECT_EQ(guard->video_frames, 2u);
        EXPECT_FALSE(guard->finished);
    }
    sink->finish();
    SinkStatusGuard guard = lock_sink_status(*status);
    EXPECT_TRUE(guard->finished);
    EXPECT_EQ(sink_state(*guard), SinkState::Stopped);
}

TEST(ReplaySink, ThePacketHandedOverStaysTheSenders) {
    const auto streams = encode_streams();
    auto status = std::make_shared<SinkStatusCell>();
    auto sink = start_replay_sink(streams, replay_streams_taken(streams), {30, 0, 2.0}, status);
    ASSERT_TRUE(sink);
    PacketPtr sent = packet_of(0, 64, true);
    sink->deliver(*sent, 0, 1, 30);
    EXPECT_EQ(sent->size, 64);
    auto buffer = sink->record()->buffer.strict();
    ASSERT_EQ(buffer->packets().size(), 1u);
    EXPECT_EQ(buffer->packets()[0].packet->data, sent->data);  // one payload, two references
}

TEST(ReplaySink, AVideoPacketWithoutADurationLastsOneFrame) {
    const auto streams = encode_streams();
    auto status = std::make_shared<SinkStatusCell>();
    auto sink = start_replay_sink(streams, replay_streams_taken(streams), {30, 0, 2.0}, status);
    ASSERT_TRUE(sink);
    PacketPtr key = packet_of(3, 10, true);
    key->duration = 0;
    sink->deliver(*key, 0, 1, 90000);  // in 1/90000 s: a frame of 1/30 s is 3000 ticks
    PacketPtr timed = packet_of(0, 10, false);
    timed->pts = 3003;
    timed->duration = 7;
    sink->deliver(*timed, 0, 1, 90000);
    auto buffer = sink->record()->buffer.strict();
    ASSERT_EQ(buffer->packets().size(), 2u);
    EXPECT_EQ(buffer->packets()[0].packet->duration, 3000);
    EXPECT_DOUBLE_EQ(buffer->packets()[0].end, 3003.0 / 90000);
    EXPECT_EQ(buffer->packets()[1].packet->duration, 7);
    EXPECT_EQ(key->duration, 0);  // the sender's packet is left as it was
}

TEST(ReplaySink, AStreamWithoutCodecParametersFailsTheStart) {
    auto streams = encode_streams();
    streams[1].parameters.reset();
    auto sink = start_replay_sink(streams, replay_streams_taken(streams), {30, 0, 2.0},
                                  std::make_shared<SinkStatusCell>());
    ASSERT_FALSE(sink);
    EXPECT_EQ(fmt_output_error(sink.error()), "stream 1 of the encode has no codec parameters");
}

}  // namespace
}  // namespace tandra::output
