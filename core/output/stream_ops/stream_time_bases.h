#pragma once
// The time base of each stream of an output, for rescaling its packets' times: a muxer's own
// where it has that stream, else the one the encode gave the stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "output/encode_setup/encode_loop.h"

struct AVFormatContext;

namespace tandra::output {

using TimeBase = std::pair<int32_t, int32_t>;  // numerator, denominator: seconds per tick

// One time base per index of [first, end): the muxer's stream at that index when it has one
// (a null muxer has none), else that entry's. The range lies within `entries`.
std::vector<TimeBase> stream_time_bases(const AVFormatContext* muxer,
                                        std::span<const PipelineStream> entries, size_t first,
                                        size_t end);

// The muxer's own streams' time bases for [first, end); every index names one of its streams.
std::vector<TimeBase> muxer_stream_time_bases(const AVFormatContext& muxer, size_t first,
                                              size_t end);

}  // namespace tandra::output
