#include "output/stream_ops/selected_streams.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace tandra::output {
namespace {

PipelineStream stream(StreamKind kind, uint64_t index, AVCodecID codec, int32_t den) {
    PipelineStream entry;
    entry.kind = kind;
    entry.index = index;
    entry.parameters = CodecParametersPtr(avcodec_parameters_alloc());
    entry.parameters->codec_id = codec;
    entry.time_base_num = 1;
    entry.time_base_den = den;
    return entry;
}

std::vector<PipelineStream> encode_streams() {
    std::vector<PipelineStream> streams;
    streams.push_back(stream(StreamKind::MainVideo, 0, AV_CODEC_ID_H264, 90000));
    streams.push_back(stream(StreamKind::AacTrack, 1, AV_CODEC_ID_AAC, 48000));
    streams.push_back(stream(StreamKind::Rung, 1, AV_CODEC_ID_H264, 30));
    streams.push_back(stream(StreamKind::AacTrack, 2, AV_CODEC_ID_AAC, 44100));
    return streams;
}

TEST(SelectedStreams, EachTakenStreamGetsACopyOfItsOwnInOrder) {
    const auto streams = encode_streams();
    auto selected = selected_stream_parameters(streams, {true, false, true, true});
    ASSERT_TRUE(selected) << fmt_output_error(selected.error());
    ASSERT_EQ(selected->size(), 3u);
    const StreamDescriptor& video = (*selected)[0];
    EXPECT_EQ(video.index, 0u);
    EXPECT_EQ(video.time_base_den, 90000);
    ASSERT_TRUE(video.parameters);
    EXPECT_EQ(video.parameters->codec_id, AV_CODEC_ID_H264);
    EXPECT_NE(video.parameters.get(), streams[0].parameters.get());
    EXPECT_EQ((*selected)[1].index, 1u);
    EXPECT_EQ((*selected)[1].time_base_den, 30);
    EXPECT_EQ((*selected)[2].index, 2u);
    EXPECT_EQ((*selected)[2].parameters->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ((*selected)[2].time_base_den, 44100);
    // The entries keep their own.
    EXPECT_EQ(streams[2].parameters->codec_id, AV_CODEC_ID_H264);
}

TEST(SelectedStreams, NothingTakenGivesNothing) {
    const auto streams = encode_streams();
    auto selected = selected_stream_parameters(streams, {false, false, false, false});
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->empty());
}

TEST(SelectedStreams, ATakenStreamWithoutParametersFailsTheList) {
    auto streams = encode_streams();
    streams[1].parameters.reset();
    auto selected = selected_stream_parameters(streams, {true, true, false, false});
    ASSERT_FALSE(selected);
    EXPECT_EQ(fmt_output_error(selected.error()), "stream 1 of the encode has no codec parameters");
    EXPECT_TRUE(selected_stream_parameters(streams, {true, false, true, true}));
}

}  // namespace
}  // namespace tandra::output
