#pragma once
// Opus over RTP (RFC 7587): one Opus packet is one RTP payload, and the RTP timestamp counts at
// 48 kHz whatever rate the encoder ran at. The packet's table-of-contents byte (RFC 6716 3.1)
// gives its duration, by which the timestamp moves on.

#include <cstdint>
#include <span>

#include "base/error.h"

namespace tandra::webrtc {

inline constexpr uint32_t opus_rtp_clock_rate = 48000;

// The duration of an Opus packet in 48 kHz samples; refuses an empty packet, a frame-count byte
// that is missing or counts no frame, and more than 120 ms of sound.
Result<uint32_t> opus_packet_samples(std::span<const uint8_t> packet);

}  // namespace tandra::webrtc
