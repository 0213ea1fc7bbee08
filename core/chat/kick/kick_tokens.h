#pragma once
// Kick's tokens as Tandra Connect (the makers' account service) hands them out: the code
// exchange of a sign-in and the refresh, both JSON posts to the service without any client id
// or secret. Their failures are the chat hub's `KickSignInError` (its texts by
// `kick_sign_in_error_text`).

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "chat/lists/kick_records.h"
#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

// Kick's and Tandra Connect's answers are read up to this size.
inline constexpr uint64_t kick_answer_max_bytes = 10'485'760;

struct KickTokens {
    std::string access_token;  // never empty
    std::string refresh_token;
    std::optional<uint64_t> expires_in;  // seconds
    std::string scope;
    friend bool operator==(const KickTokens&, const KickTokens&) = default;
};

// An object with a non-empty "access_token"; "expires_in" a whole number or a text of digits.
std::optional<KickTokens> read_kick_tokens(const json::Value& answer);

std::expected<KickTokens, KickSignInError> post_kick_token_request(const std::string& connect_base,
                                                                   const std::string& path,
                                                                   const json::Value& body,
                                                                   const ApiRoad& road);
// An answer without a refresh token keeps the one sent.
std::expected<KickTokens, KickSignInError> request_kick_refresh(const std::string& connect_base,
                                                                const std::string& refresh_token,
                                                                const ApiRoad& road);
std::expected<KickTokens, KickSignInError> exchange_kick_code(const std::string& connect_base,
                                                              const std::string& code,
                                                              const std::string& code_verifier,
                                                              const std::string& redirect_uri,
                                                              const ApiRoad& road);

}  // namespace tandra::chat
