#pragma once
// Helpers of the chat platform clients' web requests.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/value.h"

namespace tandra::chat {

// Sets up the TLS layer once per process; later calls, from any thread, do nothing.
void ensure_tls_provider();

// Every byte but ASCII letters, digits and "-._~" as "%XX": for query values, path pieces and
// form bodies (a space is "%20", never "+").
std::string percent_encode(std::string_view text);

// One component of a form-encoded query: "+" is a space, "%XX" the byte, a "%" without two hex
// digits stays; the bytes are read as UTF-8 with U+FFFD for what is not.
std::string form_decode(std::string_view bytes);

// RFC 4648 section 5 without padding.
std::string base64url_encode(std::span<const uint8_t> bytes);

inline constexpr std::string_view no_random_number = "this computer couldn't make a random number";
Result<std::vector<uint8_t>> random_bytes(size_t count);

struct PkceAndState {
    std::string verifier;   // 43 characters
    std::string challenge;  // 43: SHA-256 of the verifier ("S256")
    std::string state;      // 22
};
Result<PkceAndState> new_pkce_and_state();

// An RFC 3339 date-time ("2024-05-01T12:00:00.5+02:00", "...Z") as milliseconds since 1970 UTC.
std::optional<int64_t> parse_rfc3339_ms(std::string_view text);

// The value a JSON pointer ("/payload/session/id") names, or nullptr.
const json::Value* json_at(const json::Value& value, std::string_view pointer);
// The text there, or nullptr when absent or not a text.
const std::string* json_text_at(const json::Value& value, std::string_view pointer);

// Milliseconds since 1970 now.
int64_t now_ms();

}  // namespace tandra::chat

namespace tandra::chat {

// The retry rule of the chat workers that keep a connection: after a wait of `seconds` the next
// one is twice the smaller of it and 15 (1, 2, 4, 8, 16, 30, 30 ...).
constexpr int next_retry_delay(int seconds) { return 2 * (seconds < 15 ? seconds : 15); }

}  // namespace tandra::chat
