#pragma once
// RTP packets (RFC 3550): the fixed header, contributing sources, and header extensions in the
// one-byte form of RFC 8285 (how the transport-wide sequence number travels). Writing builds one
// packet; reading checks every length and refuses a packet that does not add up.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

inline constexpr size_t rtp_fixed_header_size = 12;

struct RtpExtension {
    uint8_t id = 0;              // 1 to 14
    std::vector<uint8_t> value;  // 1 to 16 bytes

    friend bool operator==(const RtpExtension&, const RtpExtension&) = default;
};

struct RtpHeader {
    bool marker = false;
    uint8_t payload_type = 0;  // 7 bits
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    std::vector<uint32_t> csrcs;  // at most 15
    std::vector<RtpExtension> extensions;

    const RtpExtension* find_extension(uint8_t id) const;

    friend bool operator==(const RtpHeader&, const RtpHeader&) = default;
};

// The size write_rtp_packet gives the header (fixed part, sources, extension block).
size_t rtp_header_size(const RtpHeader& header);

// Extension ids outside 1 to 14, empty or longer values, more than 15 sources or a payload type
// above 127 are programming errors.
std::vector<uint8_t> write_rtp_packet(const RtpHeader& header, std::span<const uint8_t> payload);

struct RtpPacketView {
    RtpHeader header;
    std::span<const uint8_t> payload;  // without padding
    size_t header_size = 0;
    size_t padding_size = 0;
};

// Extension blocks of another profile than one-byte (0xBEDE) are kept out of `extensions` but
// their lengths are still checked.
Result<RtpPacketView> read_rtp_packet(std::span<const uint8_t> packet);

}  // namespace tandra::webrtc
