#include "chat/youtube/google_tokens.h"

#include <charconv>

#include "base/unicode.h"
#include "chat/web/web_utilities.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

#ifndef TANDRA_YOUTUBE_CLIENT_ID
#define TANDRA_YOUTUBE_CLIENT_ID ""
#endif
#ifndef TANDRA_YOUTUBE_CLIENT_SECRET
#define TANDRA_YOUTUBE_CLIENT_SECRET ""
#endif

namespace tandra::chat {

namespace {

constexpr std::string_view form_type = "application/x-www-form-urlencoded";

std::string form_body(const FormPairs& pairs) {
    std::string body;
    for (const auto& [name, value] : pairs) {
        if (!body.empty()) {
            body += '&';
        }
        body += percent_encode(name) + "=" + percent_encode(value);
    }
    return body;
}

std::expected<ApiAnswer, std::string> post_form(const YouTubeEndpoints& endpoints,
                                                const std::string& address, std::string body,
                                                const StopFlag& stop = {}) {
    ApiRequest request;
    request.method = "POST";
    request.address = address;
    request.headers = {{"Content-Type", std::string(form_type)}};
    request.body = std::move(body);
    request.max_bytes = 10'485'760;
    request.stop = stop;
    return api_call(request, endpoints.road);
}

json::Value answer_json(const ApiAnswer& answer) {
    if (answer.too_large) {
        return json::Value();
    }
    auto value = json::parse_json_value(answer.body);
    return value ? std::move(*value) : json::Value();
}

std::string first_error_text(const json::Value& body) {
    if (const std::string* text = filled_text_at(body, "error_description")) {
        return *text;
    }
    if (const std::string* text = filled_text_at(body, "error")) {
        return *text;
    }
    return {};
}

}  // namespace

YouTubeEndpoints youtube_endpoints() {
    return {"https://oauth2.googleapis.com/token", "https://www.googleapis.com",
            "https://oauth2.googleapis.com/revoke", "https://accounts.google.com/o/oauth2/v2/auth",
            {}};
}

OAuthApp youtube_build_app() {
    return {std::string(trim_white_space(TANDRA_YOUTUBE_CLIENT_ID)),
            std::string(trim_white_space(TANDRA_YOUTUBE_CLIENT_SECRET))};
}

std::optional<uint64_t> json_count_field(const json::Value& object, std::string_view name) {
    const json::Value* member = object.is_object() ? object.find(name) : nullptr;
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<uint64_t>(&member->data)) {
        return *number;
    }
    const std::string* text = member->if_string();
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() == '+' || digits.front() == '-') {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<TokenGrant> read_token_grant(const json::Value& value) {
    const std::string* access = filled_text_at(value, "access_token");
    if (access == nullptr) {
        return std::nullopt;
    }
    return TokenGrant{json_count_field(value, "expires_in"), *access,
                      text_at_or_empty(value, "refresh_token"), text_at_or_empty(value, "scope")};
}

std::expected<TokenGrant, OAuthError> post_token_form(const YouTubeEndpoints& endpoints,
                                                      const FormPairs& pairs, const StopFlag& stop) {
    auto answer = post_form(endpoints, endpoints.token, form_body(pairs), stop);
    if (!answer) {
        return std::unexpected(OAuthError{OAuthErrorKind::Unreachable, answer.error()});
    }
    const json::Value body = answer_json(*answer);
    const long status = answer->status;
    if (status >= 200 && status <= 299) {
        if (auto grant = read_token_grant(body)) {
            return std::move(*grant);
        }
        return std::unexpected(
            OAuthError{OAuthErrorKind::Unreachable, "Google's answer had no access token"});
    }
    const std::string said = first_error_text(body);
    if (status == 400 || status == 401 || status == 403) {
        return std::unexpected(OAuthError{
            OAuthErrorKind::Rejected, said.empty() ? "Google said " + std::to_string(status) : said});
    }
    return std::unexpected(OAuthError{
        OAuthErrorKind::Unreachable,
        said.empty() ? "it answered " + std::to_string(status) : std::to_string(status) + ": " + said});
}

std::expected<TokenGrant, OAuthError> exchange_code(const YouTubeEndpoints& endpoints,
                                                    const OAuthApp& app, std::string_view code,
                                                    std::string_view verifier,
                                                    std::string_view redirect) {
    return post_token_form(endpoints, {{"client_id", app.client_id},
                                       {"client_secret", app.client_secret},
                                       {"code", std::string(code)},
                                       {"code_verifier", std::string(verifier)},
                                       {"grant_type", "authorization_code"},
                                       {"redirect_uri", std::string(redirect)}});
}

std::expected<TokenGrant, OAuthError> refresh_grant(const YouTubeEndpoints& endpoints,
                                                    const OAuthApp& app,
                                                    std::string_view refresh_token,
                                                    const StopFlag& stop) {
    auto grant = post_token_form(endpoints,
                                 {{"client_id", app.client_id},
                                  {"client_secret", app.client_secret},
                                  {"grant_type", "refresh_token"},
                                  {"refresh_token", std::string(refresh_token)}},
                                 stop);
    if (grant && grant->refresh_token.empty()) {
        grant->refresh_token = std::string(refresh_token);
    }
    return grant;
}

std::string oauth_error_message(const OAuthError& error) {
    if (error.kind == OAuthErrorKind::Unreachable) {
        return "Couldn't reach Google: " + error.text;
    }
    return "Google didn't accept the sign-in (" + error.text + "). Sign in with YouTube again.";
}

std::expected<void, std::string> revoke_token(const YouTubeEndpoints& endpoints,
                                              std::string_view token) {
    const std::string_view trimmed = trim_white_space(token);
    if (trimmed.empty()) {
        return {};
    }
    auto answer = post_form(endpoints, endpoints.revoke, "token=" + percent_encode(trimmed));
    if (!answer) {
        return std::unexpected("Couldn't reach Google: " + answer.error());
    }
    const long status = answer->status;
    if (status >= 200 && status <= 299) {
        return {};
    }
    const std::string answered = "Google answered " + std::to_string(status);
    const json::Value body = answer_json(*answer);
    const json::Value* error = body.is_object() ? body.find("error") : nullptr;
    if (error != nullptr && error->if_string() != nullptr) {
        const std::string& text = *error->if_string();
        if (status == 400 && text == "invalid_token") {
            return {};
        }
        if (!text.empty()) {
            return std::unexpected(answered + " (" + text + ")");
        }
    }
    return std::unexpected(answered);
}

}  // namespace tandra::chat
