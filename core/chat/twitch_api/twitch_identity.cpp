#include "chat/twitch_api/twitch_identity.h"

#include "base/percent_encoding.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

std::vector<std::string> texts_of(const json::Value* list) {
    std::vector<std::string> texts;
    if (const json::Array* array = list != nullptr ? list->if_array() : nullptr) {
        for (const json::Value& element : *array) {
            if (const std::string* text = element.if_string()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

json::Value json_or_null(const std::string& body) {
    auto value = json::parse_json_value(body);
    return value ? std::move(*value) : json::Value();
}

}  // namespace

std::optional<TwitchTokens> read_twitch_token_answer(const json::Value& answer) {
    const std::string* access = filled_text_at(answer, "access_token");
    if (access == nullptr) {
        return std::nullopt;
    }
    TwitchTokens tokens;
    tokens.access_token = *access;
    if (const std::string* refresh = filled_text_at(answer, "refresh_token")) {
        tokens.refresh_token = *refresh;
    }
    if (const json::Value* expires = answer.find("expires_in")) {
        if (const auto* n = std::get_if<uint64_t>(&expires->data)) {
            tokens.expires_in = *n;
        }
    }
    tokens.scopes = texts_of(answer.find("scope"));
    return tokens;
}

std::optional<std::string> twitch_error_text(const json::Value& answer) {
    for (const char* key : {"message", "error_description", "error"}) {
        if (const std::string* text = filled_text_at(answer, key)) {
            return *text;
        }
    }
    return std::nullopt;
}

std::expected<FormAnswer, std::string> post_twitch_form(const std::string& identity_host,
                                                        const std::string& path,
                                                        const FormFields& fields,
                                                        const ApiRoad& road) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += percent_encoded(name) + "=" + percent_encoded(value);
    }
    ApiRequest request;
    request.method = "POST";
    request.address = api_address(identity_host, path);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = std::move(body);
    auto answer = api_call(request, road);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    return FormAnswer{static_cast<uint16_t>(answer->status), json_or_null(answer->body)};
}

std::expected<TwitchTokens, RefreshFailure> refresh_twitch_tokens(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id,
    const std::string& refresh_token) {
    auto answer = post_twitch_form(identity_host, "/oauth2/token",
                                   {{"grant_type", "refresh_token"},
                                    {"refresh_token", refresh_token},
                                    {"client_id", client_id}},
                                   road);
    if (!answer) {
        return std::unexpected(RefreshFailure{std::move(answer.error())});
    }
    const uint16_t status = answer->status;
    if (status >= 200 && status <= 299) {
        std::optional<TwitchTokens> tokens = read_twitch_token_answer(answer->body);
        if (!tokens) {
            return std::unexpected(RefreshFailure{"Twitch's answer had no access token"});
        }
        if (tokens->refresh_token.empty()) {
            tokens->refresh_token = refresh_token;
        }
        return std::move(*tokens);
    }
    const std::optional<std::string> message = twitch_error_text(answer->body);
    if (status == 400 || status == 401 || status == 403) {
        return std::unexpected(
            RefreshFailure{message.value_or("Twitch said " + std::to_string(status)),
                           RefreshRefusal::refused});
    }
    return std::unexpected(RefreshFailure{message ? std::to_string(status) + ": " + *message
                                                  : "it answered " + std::to_string(status)});
}

TokenCheck check_twitch_token(const std::string& identity_host, const ApiRoad& road,
                              const std::string& access_token) {
    ApiRequest request;
    request.address = api_address(identity_host, "/oauth2/validate");
    request.headers = {{"Authorization", "OAuth " + access_token}};
    auto answer = api_call(request, road);
    if (!answer) {
        return "Couldn't reach Twitch: " + answer.error();
    }
    const json::Value body = json_or_null(answer->body);
    if (answer->status == 401) {
        return TokenNotValid{};
    }
    if (answer->status < 200 || answer->status > 299) {
        std::string text = "Twitch said " + std::to_string(answer->status);
        if (std::optional<std::string> message = twitch_error_text(body)) {
            text += ": " + *message;
        }
        return text;
    }
    const std::string* user_id = filled_text_at(body, "user_id");
    const std::string* login = filled_text_at(body, "login");
    if (user_id == nullptr || login == nullptr) {
        return std::string("That Twitch token isn't a person's");
    }
    return TwitchIdentity{*user_id, *login, texts_of(body.find("scopes"))};
}

}  // namespace tandra::chat
