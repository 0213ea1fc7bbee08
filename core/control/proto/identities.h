#pragma once
// Values both ends of a remote link derive alike: the pre-shared key of a pairing opening, the
// studio's id from its key, the relay id from the relay secret, and the pairing link a phone
// reads.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/proto/primitives.h"

namespace tandra::control {

Key32 sha256_of_parts(std::span<const std::span<const uint8_t>> parts);

// The ASCII letters (upper-cased) and digits of the text, in order; everything else dropped.
std::string normalise_pairing_code(std::string_view text);

Key32 pairing_psk(std::string_view code);
// 16 lower-case hex digits.
std::string studio_id_for_key(const Key32& public_key);
// 32 lower-case hex digits.
std::string relay_id_for_secret(std::span<const uint8_t> secret);

struct PairingLinkFields {
    std::string host;
    std::string code;
    std::string fp;
    std::string name;
    std::optional<std::string> relay;
    std::optional<std::string> rid;
    uint16_t port = 0;
    std::optional<Key32> nk;
};

std::string pairing_link(const PairingLinkFields& fields);

}  // namespace tandra::control
