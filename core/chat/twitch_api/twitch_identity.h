#pragma once
// The exchanges with Twitch's identity host that keep a sign-in usable: the form post, trading the
// refresh token for new tokens, and checking whose an access token is. Nothing is kept here.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

struct TwitchTokens {
    std::string access_token;
    std::string refresh_token;
    std::optional<uint64_t> expires_in;  // seconds
    std::vector<std::string> scopes;
    friend bool operator==(const TwitchTokens&, const TwitchTokens&) = default;
};

// The tokens of an answer ("access_token", "refresh_token", "expires_in", "scope"); none without
// an access token.
std::optional<TwitchTokens> read_twitch_token_answer(const json::Value& answer);

// The first non-empty text among "message", "error_description" and "error".
std::optional<std::string> twitch_error_text(const json::Value& answer);

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct FormAnswer {
    uint16_t status = 0;
    json::Value body;  // null when the body is not JSON
};

// POSTs the fields as an HTML form to the identity host (trailing "/" removed) and the path;
// every status is an answer, the error is the transport's text.
std::expected<FormAnswer, std::string> post_twitch_form(const std::string& identity_host,
                                                        const std::string& path,
                                                        const FormFields& fields,
                                                        const ApiRoad& road);

// Refused: the sign-in is no longer accepted. Temporary: try again later, keep the sign-in.
enum class RefreshRefusal : uint8_t { temporary, refused };
struct RefreshFailure {
    std::string text;
    RefreshRefusal kind = RefreshRefusal::temporary;
};

std::expected<TwitchTokens, RefreshFailure> refresh_twitch_tokens(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id,
    const std::string& refresh_token);

struct TwitchIdentity {
    std::string user_id;
    std::string login;
    std::vector<std::string> scopes;
    friend bool operator==(const TwitchIdentity&, const TwitchIdentity&) = default;
};
struct TokenNotValid {};
using TokenCheck = std::variant<TwitchIdentity, TokenNotValid, std::string>;

// Whose the token is; not valid on a 401 (the caller refreshes), else an error text.
TokenCheck check_twitch_token(const std::string& identity_host, const ApiRoad& road,
                              const std::string& access_token);

}  // namespace tandra::chat
