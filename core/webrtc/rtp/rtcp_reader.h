#pragma once
// Reads a compound RTCP packet (what one SRTCP packet decrypts to). Every length and count from
// the peer is checked against the bytes before use; a truncated or inconsistent packet refuses
// the whole compound with a text naming the fault, and nothing is read past the buffer.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "webrtc/rtp/rtcp_packets.h"

namespace tandra::webrtc {

Result<std::vector<RtcpPacket>> read_rtcp_compound(std::span<const uint8_t> bytes);

// Whether a datagram's second byte makes it RTCP rather than RTP (RFC 5761: types 192 to 223).
bool looks_like_rtcp(std::span<const uint8_t> datagram);

}  // namespace tandra::webrtc
