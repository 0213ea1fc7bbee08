#pragma once
// FLV tags: the 11-byte head (type, 24-bit body size, time stamp in 24 + 8 bits, stream id 0),
// the body, and the previous-tag size behind it; and the audio tags of the VOD-safe stream's two
// AAC tracks. Refusals are FFmpeg's invalid-data error.

#include <cstdint>
#include <expected>
#include <span>
#include <vector>

namespace tandra::output::flv {

using Bytes = std::vector<uint8_t>;
// An FFmpeg error code (AVERROR_INVALIDDATA for every refusal of the FLV writers).
using FlvResult = std::expected<Bytes, int>;

inline constexpr uint8_t tag_audio = 8;
inline constexpr uint8_t tag_video = 9;
inline constexpr uint8_t tag_script = 18;
inline constexpr size_t max_tag_body = 0xFFFFFF;

// A body longer than 16,777,215 bytes is refused.
FlvResult flv_tag(uint8_t type, uint32_t timestamp_ms, std::span<const uint8_t> body);

// Main: the classic AAC audio track. VodSafe: the Enhanced RTMP multitrack track, track id 1.
enum class AudioTrack : uint8_t { Main, VodSafe };

// `sequence_header`: the payload is the AudioSpecificConfig, else one raw AAC frame.
FlvResult flv_audio_tag(AudioTrack track, bool sequence_header, uint32_t timestamp_ms,
                        std::span<const uint8_t> payload);

}  // namespace tandra::output::flv
