#pragma once
// Writes RTCP packets, one after another into a compound packet. Values the format cannot hold
// (more than 31 report blocks, a NACK list too long for one packet, feedback deltas beyond 16
// bits) are refused.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "webrtc/rtp/rtcp_packets.h"

namespace tandra::webrtc {

Result<void> write_rtcp(const RtcpPacket& packet, std::vector<uint8_t>& out);

Result<std::vector<uint8_t>> write_rtcp_compound(std::span<const RtcpPacket> packets);

}  // namespace tandra::webrtc
