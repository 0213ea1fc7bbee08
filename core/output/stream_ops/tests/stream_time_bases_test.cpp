#include "output/stream_ops/stream_time_bases.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <vector>

namespace tandra::output {
namespace {

struct MuxerFree {
    void operator()(AVFormatContext* muxer) const { avformat_free_context(muxer); }
};
using MuxerPtr = std::unique_ptr<AVFormatContext, MuxerFree>;

MuxerPtr muxer_with(const std::vector<AVRational>& bases) {
    MuxerPtr muxer(avformat_alloc_context());
    EXPECT_TRUE(muxer);
    for (const AVRational base : bases) {
        AVStream* stream = avformat_new_stream(muxer.get(), nullptr);
        EXPECT_TRUE(stream);
        stream->time_base = base;
    }
    return muxer;
}

std::vector<PipelineStream> entries(const std::vector<TimeBase>& bases) {
    std::vector<PipelineStream> streams(bases.size());
    for (size_t i = 0; i < bases.size(); ++i) {
        streams[i].index = i;
        streams[i].time_base_num = bases[i].first;
        streams[i].time_base_den = bases[i].second;
    }
    return streams;
}

TEST(StreamTimeBases, TheMuxersStreamsComeFirstAndTheEntriesFillTheRest) {
    const MuxerPtr muxer = muxer_with({{1, 1000}, {1, 90000}});
    const auto streams = entries({{1, 30}, {1, 48000}, {1, 44100}});
    EXPECT_EQ(stream_time_bases(muxer.get(), streams, 0, 3),
              (std::vector<TimeBase>{{1, 1000}, {1, 90000}, {1, 44100}}));
    EXPECT_EQ(stream_time_bases(muxer.get(), streams, 1, 3),
              (std::vector<TimeBase>{{1, 90000}, {1, 44100}}));
    EXPECT_EQ(stream_time_bases(muxer.get(), streams, 2, 2), std::vector<TimeBase>{});
}

TEST(StreamTimeBases, WithoutAMuxerEveryTimeBaseIsTheEntrys) {
    const auto streams = entries({{1, 30}, {1, 48000}});
    EXPECT_EQ(stream_time_bases(nullptr, streams, 0, 2),
              (std::vector<TimeBase>{{1, 30}, {1, 48000}}));
}

TEST(StreamTimeBases, AMuxersOwnTimeBasesForARange) {
    const MuxerPtr muxer = muxer_with({{1, 1000}, {1, 90000}, {1001, 30000}});
    EXPECT_EQ(muxer_stream_time_bases(*muxer, 1, 3),
              (std::vector<TimeBase>{{1, 90000}, {1001, 30000}}));
}

}  // namespace
}  // namespace tandra::output
