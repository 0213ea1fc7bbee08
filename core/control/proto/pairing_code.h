#pragma once
// The short code a new remote device pairs with: 8 characters of a 31-letter alphabet, valid for
// 300 seconds, discarded after five wrong entries or five pairing openings; and the one current
// code the server keeps (behind its own lock).

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "control/proto/primitives.h"

namespace tandra::control {

inline constexpr std::string_view pairing_alphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::chrono::seconds pairing_code_lifetime{300};
// Each opening in "pair" mode lets a client try codes offline against its message 2, so a code
// serves this many openings and the next one discards it.
inline constexpr uint32_t max_pairing_openings = 5;

// Fills the span with random bytes.
using RandomSource = std::function<void(std::span<uint8_t>)>;

struct PairingCode {
    std::string code;
    std::chrono::nanoseconds expires{};  // on the monotonic clock
    uint32_t wrong_attempts = 0;
    uint32_t openings = 0;
};

PairingCode generate_pairing_code(const RandomSource& random, std::chrono::nanoseconds now);

inline constexpr std::string_view wrong_code_text = "that isn't the code Studio shows";
inline constexpr std::string_view too_many_wrong_codes_text =
    "too many wrong codes: show a new one in Studio";
inline constexpr std::string_view no_code_text = "no pairing code is showing in Studio";
inline constexpr std::string_view too_many_openings_text =
    "too many pairing attempts: show a new code in Studio";

// The server's current code. Not thread-safe: the server holds its "pairing" lock around it.
class PairingCodeSlot {
  public:
    // Makes a new code in place of the current one and returns it.
    const PairingCode& show(const RandomSource& random, std::chrono::nanoseconds now);
    // The current code, when one is showing and not expired (an expired one is discarded).
    const PairingCode* current(std::chrono::nanoseconds now);
    // An entered code: the right one is consumed (it pairs one device); a wrong one counts, and
    // the fifth wrong one discards the code.
    std::expected<void, std::string_view> claim(std::string_view entered,
                                                std::chrono::nanoseconds now);
    // The pre-shared key of an opening in "pair" mode; counts openings, not wrong codes.
    std::expected<Key32, std::string_view> opening_psk(std::chrono::nanoseconds now);
    void discard() { code_.reset(); }

  private:
    std::optional<PairingCode> code_;
};

}  // namespace tandra::control
