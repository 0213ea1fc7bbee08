#include "control/proto/pairing_code.h"

#include <openssl/crypto.h>

#include <array>

#include "control/proto/identities.h"

namespace tandra::control {

PairingCode generate_pairing_code(const RandomSource& random, std::chrono::nanoseconds now) {
    std::array<uint8_t, 8> bytes{};
    random(bytes);
    PairingCode made;
    for (const uint8_t byte : bytes) {
        made.code.push_back(pairing_alphabet[byte % pairing_alphabet.size()]);
    }
    made.expires = now + pairing_code_lifetime;
    return made;
}

const PairingCode& PairingCodeSlot::show(const RandomSource& random,
                                         std::chrono::nanoseconds now) {
    code_ = generate_pairing_code(random, now);
    return *code_;
}

const PairingCode* PairingCodeSlot::current(std::chrono::nanoseconds now) {
    if (code_ && now >= code_->expires) {
        code_.reset();
    }
    return code_ ? &*code_ : nullptr;
}

std::expected<void, std::string_view> PairingCodeSlot::claim(std::string_view entered,
                                                             std::chrono::nanoseconds now) {
    if (current(now) == nullptr) {
        return std::unexpected(no_code_text);
    }
    const std::string given = normalise_pairing_code(entered);
    const std::string& shown = code_->code;
    if (given.size() == shown.size() &&
        CRYPTO_memcmp(given.data(), shown.data(), shown.size()) == 0) {
        code_.reset();
        return {};
    }
    ++code_->wrong_attempts;
    if (code_->wrong_attempts > 4) {
        code_.reset();
        return std::unexpected(too_many_wrong_codes_text);
    }
    return std::unexpected(wrong_code_text);
}

std::expected<Key32, std::string_view> PairingCodeSlot::opening_psk(
    std::chrono::nanoseconds now) {
    if (current(now) == nullptr) {
        return std::unexpected(no_code_text);
    }
    if (code_->openings >= max_pairing_openings) {
        code_.reset();
        return std::unexpected(too_many_openings_text);
    }
    ++code_->openings;
    return pairing_psk(code_->code);
}

}  // namespace tandra::control
