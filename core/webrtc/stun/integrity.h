#pragma once
// The two checks a STUN message can carry: MESSAGE-INTEGRITY (HMAC-SHA1 over the message up to
// the attribute, keyed with the short-term password or the long-term key) and FINGERPRINT
// (CRC-32 over the message up to the attribute, XOR 0x5354554E).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "webrtc/stun/message.h"

namespace tandra::webrtc {

std::array<uint8_t, 20> hmac_sha1(std::span<const uint8_t> key, std::span<const uint8_t> data);

// CRC-32 of ISO 3309 (the one of zlib and Ethernet).
uint32_t crc32(std::span<const uint8_t> data);

// The long-term credential key: MD5 of "username:realm:password" (the password already
// processed by SASLprep).
std::array<uint8_t, 16> long_term_key(std::string_view username, std::string_view realm,
                                      std::string_view password);

// A short-term credential key is the password's bytes.
inline std::span<const uint8_t> short_term_key(std::string_view password) {
    return {reinterpret_cast<const uint8_t*>(password.data()), password.size()};
}

// `datagram` is the one `message` was read from. Each fails when the attribute is missing,
// has the wrong size or does not match.
Result<void> check_message_integrity(std::span<const uint8_t> datagram, const StunMessage& message,
                                     std::span<const uint8_t> key);
Result<void> check_fingerprint(std::span<const uint8_t> datagram, const StunMessage& message);

}  // namespace tandra::webrtc
