#include "chat/kick/kick_tokens.h"

#include <charconv>

#include "chat/readers/chat_readers.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace e = kick_sign_in_errors;

std::optional<KickTokens> read_kick_tokens(const json::Value& answer) {
    auto access = json_string_member(answer, "access_token");
    if (!access) {
        return std::nullopt;
    }
    KickTokens tokens;
    tokens.access_token = std::move(*access);
    const auto text = [&](std::string_view name) {
        const json::Value* member = answer.find(name);
        const std::string* value = member != nullptr ? member->if_string() : nullptr;
        return value != nullptr ? *value : std::string();
    };
    tokens.refresh_token = text("refresh_token");
    tokens.scope = text("scope");
    if (const json::Value* expires = answer.find("expires_in")) {
        if (const auto* whole = std::get_if<uint64_t>(&expires->data)) {
            tokens.expires_in = *whole;
        } else if (const std::string* digits = expires->if_string()) {
            std::string_view view = *digits;
            if (view.starts_with('+')) {
                view.remove_prefix(1);
            }
            uint64_t value = 0;
            const auto [end, error] =
                std::from_chars(view.data(), view.data() + view.size(), value);
            if (!view.empty() && error == std::errc() && end == view.data() + view.size()) {
                tokens.expires_in = value;
            }
        }
    }
    return tokens;
}

std::expected<KickTokens, KickSignInError> post_kick_token_request(const std::string& connect_base,
                                                                   const std::string& path,
                                                                   const json::Value& body,
                                                                   const ApiRoad& road) {
    ApiRequest request;
    request.method = "POST";
    request.address = api_address(connect_base, path);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = json::to_compact_text(body);
    request.max_bytes = kick_answer_max_bytes;
    auto answer = api_call(request, road);
    if (!answer) {
        return std::unexpected(e::Unreachable{std::move(answer.error())});
    }
    auto parsed = json::parse_json_value(answer->body);
    const json::Value value = parsed ? std::move(*parsed) : json::Value();
    const long status = answer->status;
    if (status >= 200 && status <= 299) {
        if (auto tokens = read_kick_tokens(value)) {
            return std::move(*tokens);
        }
        return std::unexpected(e::Unreachable{"Kick's answer had no access token"});
    }
    const std::optional<std::string> detail = kick_error_detail(value);
    if (status == 400 || status == 401 || status == 403) {
        return std::unexpected(e::Rejected{detail.value_or("Kick said " + std::to_string(status))});
    }
    if (status == 503) {
        return std::unexpected(e::NotSetUp{});
    }
    return std::unexpected(e::Unreachable{detail ? std::to_string(status) + ": " + *detail
                                                 : "it answered " + std::to_string(status)});
}

std::expected<KickTokens, KickSignInError> request_kick_refresh(const std::string& connect_base,
                                                                const std::string& refresh_token,
                                                                const ApiRoad& road) {
    auto tokens =
        post_kick_token_request(connect_base, "/kick/refresh",
                                json::Object{{"refresh_token", json::Value(refresh_token)}}, road);
    if (tokens && tokens->refresh_token.empty()) {
        tokens->refresh_token = refresh_token;
    }
    return tokens;
}

std::expected<KickTokens, KickSignInError> exchange_kick_code(const std::string& connect_base,
                                                              const std::string& code,
                                                              const std::string& code_verifier,
                                                              const std::string& redirect_uri,
                                                              const ApiRoad& road) {
    return post_kick_token_request(connect_base, "/kick/token",
                                   json::Object{{"code", json::Value(code)},
                                                {"code_verifier", json::Value(code_verifier)},
                                                {"redirect_uri", json::Value(redirect_uri)}},
                                   road);
}

}  // namespace tandra::chat
