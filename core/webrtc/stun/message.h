#pragma once
// STUN messages (RFC 8489): the 20-byte header, the attributes after it, and reading a datagram
// as one message. Reading checks every length before using it; a datagram that is not exactly
// one well-formed message is refused with a text saying what is wrong.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::webrtc {

inline constexpr uint32_t stun_magic_cookie = 0x2112A442;
inline constexpr size_t stun_header_size = 20;

inline constexpr uint16_t stun_binding = 0x001;

enum class StunClass : uint8_t { request = 0, indication = 1, success = 2, error = 3 };

namespace stun_attribute {
inline constexpr uint16_t mapped_address = 0x0001;
inline constexpr uint16_t username = 0x0006;
inline constexpr uint16_t message_integrity = 0x0008;
inline constexpr uint16_t error_code = 0x0009;
inline constexpr uint16_t unknown_attributes = 0x000A;
inline constexpr uint16_t realm = 0x0014;
inline constexpr uint16_t nonce = 0x0015;
inline constexpr uint16_t xor_mapped_address = 0x0020;
inline constexpr uint16_t priority = 0x0024;
inline constexpr uint16_t use_candidate = 0x0025;
inline constexpr uint16_t software = 0x8022;
inline constexpr uint16_t fingerprint = 0x8028;
inline constexpr uint16_t ice_controlled = 0x8029;
inline constexpr uint16_t ice_controlling = 0x802A;
}  // namespace stun_attribute

using TransactionId = std::array<uint8_t, 12>;

struct StunAttribute {
    uint16_t type = 0;
    std::vector<uint8_t> value;
    // Where the attribute's header starts in the datagram it was read from.
    size_t offset = 0;

    friend bool operator==(const StunAttribute&, const StunAttribute&) = default;
};

struct StunMessage {
    uint16_t method = stun_binding;  // 12 bits
    StunClass message_class = StunClass::request;
    TransactionId transaction_id{};
    // In the order of the datagram. Attributes after MESSAGE-INTEGRITY other than FINGERPRINT are
    // left out, as the standard says a reader must ignore them.
    std::vector<StunAttribute> attributes;

    // The first attribute of the type, or null.
    const StunAttribute* find(uint16_t type) const;
};

// The 16-bit message type field for a method and class, and back.
uint16_t stun_message_type(uint16_t method, StunClass message_class);

// Whether a datagram can only be STUN (RFC 7983's first-byte rule, the magic cookie and a
// header-sized start); says nothing of whether the rest is well formed.
bool looks_like_stun(std::span<const uint8_t> datagram);

Result<StunMessage> read_stun_message(std::span<const uint8_t> datagram);

}  // namespace tandra::webrtc
