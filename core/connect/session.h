#pragma once
// The publishing client's session, kept in the secret store under "connect-session" as a JSON
// object with the bearer token and the signed-in account, and the developer's signing key kept
// beside it under "connect-key-" and the account.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "connect/service_error.h"
#include "secrets/secret_store.h"
#include "json/value.h"

namespace tandra::connect {

inline constexpr std::string_view session_entry = "connect-session";
inline constexpr std::string_view developer_key_prefix = "connect-key-";

struct ConnectSession {
    std::string token;
    std::string account;  // the account's text form
    friend bool operator==(const ConnectSession&, const ConnectSession&) = default;
};

// An object with a text "token" and an "account" (a text, or a whole number written in decimal);
// anything else fails with code "storage".
ServiceResult<ConnectSession> read_session(const json::Value& record);

// The stored record: an object with exactly one text "token" and one text "account" (other
// members, well-formed, are ignored; a repeated one fails), or an array of the two texts in that
// order; white space around it and nothing else. Nothing when it doesn't read.
std::optional<ConnectSession> parse_session(std::string_view text);

// No entry: code "signed_out"; an entry that does not read as a session (`parse_session`):
// "storage".
ServiceResult<ConnectSession> load_session(SecretStore& store);

// 32 bytes from exactly 64 hexadecimal digits, white space (ASCII or Unicode) around them
// ignored; none otherwise.
std::optional<std::array<uint8_t, 32>> parse_secret_hex(std::string_view text);

// {"fingerprint": ..., "public_key": ...} of an Ed25519 secret key: the public key in lower-case
// hexadecimal, the fingerprint "SHA-256 " and the public key's SHA-256 in lower-case hexadecimal.
ServiceResult<json::Value> developer_key_description(const std::array<uint8_t, 32>& secret);

// The signed-in developer's key: its description, {"fingerprint": null} when none was made, or
// why it can't be told. The secret read from the store is wiped before returning.
ServiceResult<json::Value> developer_key_info(SecretStore& store);

}  // namespace tandra::connect
