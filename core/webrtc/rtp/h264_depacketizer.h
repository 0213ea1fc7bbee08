#pragma once
// The NAL units carried by the RTP payloads of one H.264 access unit, in order (single NAL unit
// packets, STAP-A and FU-A); what a receiver does, used to prove the packetizer and to read
// what a peer sends. Inconsistent payloads are refused.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

Result<std::vector<std::vector<uint8_t>>> depacketize_h264(
    std::span<const std::vector<uint8_t>> payloads);

// NAL units joined as an Annex B stream with 4-byte start codes.
std::vector<uint8_t> join_annex_b(std::span<const std::vector<uint8_t>> nal_units);

}  // namespace tandra::webrtc
