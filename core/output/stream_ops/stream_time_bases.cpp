#include "output/stream_ops/stream_time_bases.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tandra::output {

namespace {

TimeBase muxer_time_base(const AVFormatContext& muxer, size_t index) {
    const AVRational base = muxer.streams[index]->time_base;
    return {base.num, base.den};
}

}  // namespace

std::vector<TimeBase> stream_time_bases(const AVFormatContext* muxer,
                                        std::span<const PipelineStream> entries, size_t first,
                                        size_t end) {
    std::vector<TimeBase> bases;
    const size_t muxer_streams = muxer ? muxer->nb_streams : 0;
    for (size_t index = first; index < end; ++index) {
        if (index < muxer_streams) {
            bases.push_back(muxer_time_base(*muxer, index));
        } else {
            bases.emplace_back(entries[index].time_base_num, entries[index].time_base_den);
        }
    }
    return bases;
}

std::vector<TimeBase> muxer_stream_time_bases(const AVFormatContext& muxer, size_t first,
                                              size_t end) {
    std::vector<TimeBase> bases;
    for (size_t index = first; index < end; ++index) {
        bases.push_back(muxer_time_base(muxer, index));
    }
    return bases;
}

}  // namespace tandra::output
