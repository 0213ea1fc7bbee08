#pragma once
// Google's OAuth 2.0 service as the YouTube client uses it outside the browser: the addresses,
// the application's registration, and the three form posts (code exchange, refresh, revocation),
// each within 15 s with every status read as an answer. Tokens and the client secret travel in
// the form body only and are never logged.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

struct YouTubeEndpoints {
    std::string token;      // ".../token"
    std::string api_base;   // the YouTube Data API
    std::string revoke;     // ".../revoke"
    std::string authorize;  // the consent page ".../o/oauth2/v2/auth"
    ApiRoad road;           // fixed name answers and trust, as tests give them
};

// Google's published addresses.
YouTubeEndpoints youtube_endpoints();

struct OAuthApp {
    std::string client_id;
    std::string client_secret;
};

// The registration this build was made with (the TANDRA_YOUTUBE_CLIENT_ID and
// TANDRA_YOUTUBE_CLIENT_SECRET build settings), trimmed; empty when the build has none.
OAuthApp youtube_build_app();

struct TokenGrant {
    std::optional<uint64_t> expires_in;
    std::string access_token;  // never empty
    std::string refresh_token;
    std::string scope;
};

enum class OAuthErrorKind : uint8_t { Rejected, Unreachable };
struct OAuthError {
    OAuthErrorKind kind = OAuthErrorKind::Unreachable;
    std::string text;
};

using FormPairs = std::vector<std::pair<std::string, std::string>>;

std::optional<TokenGrant> read_token_grant(const json::Value& value);
// `stop`, when set, abandons the exchange.
std::expected<TokenGrant, OAuthError> post_token_form(const YouTubeEndpoints& endpoints,
                                                      const FormPairs& pairs,
                                                      const StopFlag& stop = {});
std::expected<TokenGrant, OAuthError> exchange_code(const YouTubeEndpoints& endpoints,
                                                    const OAuthApp& app, std::string_view code,
                                                    std::string_view verifier,
                                                    std::string_view redirect);
// A grant without a refresh token carries the one that was sent.
std::expected<TokenGrant, OAuthError> refresh_grant(const YouTubeEndpoints& endpoints,
                                                    const OAuthApp& app,
                                                    std::string_view refresh_token,
                                                    const StopFlag& stop = {});
std::string oauth_error_message(const OAuthError& error);
std::expected<void, std::string> revoke_token(const YouTubeEndpoints& endpoints,
                                              std::string_view token);

// A count member: a JSON integer of 0 or more, or a text of decimal digits with an optional "+".
std::optional<uint64_t> json_count_field(const json::Value& object, std::string_view name);

}  // namespace tandra::chat
