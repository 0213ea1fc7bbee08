#pragma once
// The bytes a sink's lane holds: every packet handed to the sink carries its own copy of the data
// in a buffer charged to the lane until the last reference to it is gone (the writing thread, the
// muxer's interleaving queue or the channel releasing it), so the count is what is really held on
// the way to the destination, whoever drops the packet.

#include <atomic>
#include <cstdint>
#include <memory>

#include "output/sink/start/sink_packet.h"

struct AVPacket;

namespace tandra::output {

struct LaneBytes {
    explicit LaneBytes(uint64_t limit) : limit(limit) {}
    std::atomic<uint64_t> held{0};
    const uint64_t limit;
};

// Whether the lane, now holding a packet of `own_size` bytes already charged, holds more than its
// limit; a packet that is all it holds is never over, however large.
bool lane_over_limit(const LaneBytes& bytes, uint64_t own_size);

// A copy of `packet` (times, flags, side data) whose data lives in a new buffer charged to
// `bytes`; none when memory runs out.
PacketPtr charged_copy(const AVPacket& packet, const std::shared_ptr<LaneBytes>& bytes);

}  // namespace tandra::output
