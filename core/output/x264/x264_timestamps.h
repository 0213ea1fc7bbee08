#pragma once
// The time stamps of the pictures sent to one tandra-x264 process, and the mapping of its
// packets' millisecond times back to them through the frame numbers. Sums saturate.

#include <cstdint>
#include <deque>
#include <optional>

namespace tandra {

struct TimestampBook {
    std::optional<int64_t> first_input;
    std::optional<int64_t> output_base;
    std::deque<int64_t> queue;  // input time stamps of the pictures sent, oldest first
    uint64_t popped = 0;
};

struct X264Stamps {
    int64_t pts = 0;
    int64_t dts = 0;
};

// Maps a packet's FLV times (milliseconds of x264's clock) to the input time stamps, and drops
// the entries no later packet needs.
X264Stamps map_x264_packet_times(TimestampBook& book, int64_t dts_ms, int32_t cts_ms,
                                 uint32_t fps_num, uint32_t fps_den);

}  // namespace tandra
