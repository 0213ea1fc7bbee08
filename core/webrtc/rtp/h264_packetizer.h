#pragma once
// H.264 over RTP in packetization mode 1 (RFC 6184): an Annex B access unit becomes RTP payloads,
// each NAL unit alone when it fits, consecutive parameter sets (SPS, PPS) aggregated into one
// STAP-A, and a NAL unit larger than the room in a packet split into FU-A fragments. The last
// payload of the access unit is the one to carry the RTP marker bit.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

inline constexpr uint8_t h264_stap_a = 24;
inline constexpr uint8_t h264_fu_a = 28;

// The NAL units of an Annex B byte stream (3- or 4-byte start codes, split as the output's H.264
// byte forms split them), without their start codes and trailing zero bytes; empty units and
// units of zeros only are left out. Bytes before the first start code are not a NAL unit.
std::vector<std::span<const uint8_t>> split_annex_b(std::span<const uint8_t> stream);

// `max_payload` is the room for payload in one RTP packet (the path's MTU less the IP, UDP,
// SRTP and RTP headers); it must be at least 3 bytes (an FU-A's two header bytes and one of the
// NAL unit).
Result<std::vector<std::vector<uint8_t>>> packetize_h264(std::span<const uint8_t> access_unit,
                                                         size_t max_payload);

}  // namespace tandra::webrtc
