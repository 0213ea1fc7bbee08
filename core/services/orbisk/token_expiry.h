#pragma once
// What the session's log lines say of an access token: when it ends, read from the token's own
// "exp" claim, and a short text of the time left. A token itself is never written anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::orbisk {

// The "exp" member of the token's payload (the part between its first and second "."), decoded
// as base64 of either alphabet up to the first "="; none when it has no "." or the payload is
// not a JSON object with an integer "exp".
std::optional<int64_t> access_token_expiry(std::string_view token);

// "expires in 59s", "expires in 1m", "expires in 1h0m", or "expired 2m ago", counted from `now`
// (both in seconds since 1970).
std::string describe_expiry(int64_t expires_at, int64_t now);

}  // namespace tandra::orbisk
