#pragma once
// Time arithmetic of packets, never overflowing.
// A packet's time in a publisher's units (90 kHz, 48 kHz, microseconds), computed in 128 bits and
// saturated: a missing or negative time, or one that comes out below zero, is 0; a denominator
// below 2 counts as 1; a time beyond the range is the largest value.

#include <cstdint>

#include "output/sink/packet/encoded_packet.h"

namespace tandra::output {

uint64_t publish_time(int64_t pts, PacketTimeBase time_base, uint64_t units_per_second);

// The packet's presentation time in those units.
uint64_t packet_publish_time(const EncodedPacket& packet, uint64_t units_per_second);

// `ticks` of time base `from` in ticks of `to`, rounded down, computed in 128 bits and saturated
// to the signed 64-bit range; a time base with a numerator or denominator of 0 gives 0.
int64_t rescale_ticks_floor(int64_t ticks, PacketTimeBase from, PacketTimeBase to);

// `value` x `mul` / `div` in 128 bits, rounded to nearest (halves away from zero) and saturated
// to the signed 64-bit range; a divisor of 0 gives 0.
int64_t scale_ticks_rounded(int64_t value, int64_t mul, int64_t div);

}  // namespace tandra::output
