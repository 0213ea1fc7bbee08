#include "chat/kick/kick_client.h"

#include <utility>

#include "chat/readers/chat_readers.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

KickAccount account_for(std::string api_host, ApiRoad road, std::string access_token) {
    KickAccount account;
    account.api_base = std::move(api_host);
    account.road = std::move(road);
    account.access_token = std::move(access_token);
    return account;
}

}  // namespace

KickHttpsClient::KickHttpsClient(std::string api_host, ApiRoad road, std::string access_token)
    : KickHttpsClient(account_for(std::move(api_host), std::move(road), std::move(access_token))) {}

KickHttpsClient::KickHttpsClient(KickAccount account)
    : account_(std::move(account)),
      access_token_(account_.access_token),
      refresh_token_(account_.refresh_token) {
    account_.access_token.clear();  // the live pair is the one under "tokens"
    account_.refresh_token.clear();
}

std::string KickHttpsClient::kick_access_token() {
    std::lock_guard hold(tokens_lock_);
    return access_token_;
}

void KickHttpsClient::replace_access_token(std::string token) {
    std::lock_guard hold(tokens_lock_);
    access_token_ = std::move(token);
}

std::optional<std::string> KickHttpsClient::broadcaster_name() const {
    std::lock_guard hold(name_lock_);
    return name_;
}

void KickHttpsClient::set_broadcaster_name(std::string name) {
    std::lock_guard hold(name_lock_);
    name_ = std::move(name);
}

void KickHttpsClient::set_broadcaster(uint64_t id) {
    std::lock_guard hold(broadcaster_lock_);
    me_ = id;
}

std::optional<uint64_t> KickHttpsClient::known_broadcaster() const {
    std::lock_guard hold(broadcaster_lock_);
    return me_;
}

std::expected<KickHttpsClient::Answer, std::string> KickHttpsClient::send_once(
    std::string_view method, std::string_view path, const std::optional<json::Value>& body,
    const std::string& token) const {
    ApiRequest request;
    request.address = api_address(account_.api_base, path);
    request.headers = {{"Authorization", "Bearer " + token}};
    request.max_bytes = kick_answer_max_bytes;
    if (method == "GET") {
        request.method = "GET";
        request.headers.emplace_back("Accept", "application/json");
    } else if (method == "DELETE") {
        request.method = "DELETE";
        if (body) {
            request.headers.emplace_back("Content-Type", "application/json");
            request.body = json::to_compact_text(*body);
        }
    } else {
        request.method = method == "PATCH" ? "PATCH" : "POST";
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = body ? json::to_compact_text(*body) : std::string();
    }
    auto answer = api_call(request, account_.road);
    if (!answer) {
        return std::unexpected("Couldn't reach Kick: " + answer.error());
    }
    auto value = json::parse_json_value(answer->body);
    return Answer{answer->status, value ? std::move(*value) : json::Value()};
}

std::expected<json::Value, KickApiError> KickHttpsClient::kick_api_json(
    std::string_view method, std::string_view path, const std::optional<json::Value>& body) {
    const std::string token = kick_access_token();
    auto answer = send_once(method, path, body, token);
    if (!answer) {
        return std::unexpected(KickApiError{std::move(answer.error())});
    }
    if (answer->status == 401) {
        KickStep renewed = refresh_kick_tokens(token);
        if (renewed.kind != KickStepKind::done) {
            return std::unexpected(
                KickApiError{std::move(renewed.text), renewed.kind == KickStepKind::signed_out});
        }
        answer = send_once(method, path, body, kick_access_token());
        if (!answer) {
            return std::unexpected(KickApiError{std::move(answer.error())});
        }
    }
    const long status = answer->status;
    if (status >= 200 && status <= 299) {
        return std::move(answer->body);
    }
    const std::optional<std::string> detail = kick_error_detail(answer->body);
    if (status == 401) {
        return std::unexpected(KickApiError{std::string(kick_signed_out_text), true});
    }
    if (status == 403) {
        return std::unexpected(
            KickApiError{"Kick didn't allow that" + (detail ? " (" + *detail + ")" : "")});
    }
    if (status == 429) {
        return std::unexpected(KickApiError{"Kick asked to slow down; try again in a moment"});
    }
    return std::unexpected(
        KickApiError{"Kick said " + std::to_string(status) + (detail ? ": " + *detail : "")});
}

KickStep KickHttpsClient::refresh_kick_tokens(const std::string& refused_token) {
    std::lock_guard refreshing(refreshing_);
    std::string access;
    std::string refresh;
    {
        std::lock_guard hold(tokens_lock_);
        access = access_token_;
        refresh = refresh_token_;
    }
    if (access != refused_token) {
        return KickStep{};  // another thread renewed while this one waited
    }
    auto fresh = request_kick_refresh(account_.connect_base, refresh, account_.road);
    if (!fresh) {
        if (std::holds_alternative<kick_sign_in_errors::Rejected>(fresh.error())) {
            return KickStep{KickStepKind::signed_out, std::string(kick_signed_out_text)};
        }
        return KickStep{KickStepKind::retry, kick_sign_in_error_text(fresh.error())};
    }
    {
        std::lock_guard hold(tokens_lock_);
        access_token_ = fresh->access_token;
        refresh_token_ = fresh->refresh_token;
    }
    if (account_.tokens_changed) {
        account_.tokens_changed(*fresh);
    }
    return KickStep{};
}

std::expected<uint64_t, std::string> KickHttpsClient::kick_me() {
    if (std::optional<uint64_t> known = known_broadcaster()) {
        return *known;
    }
    auto answer = kick_api_json("GET", "/public/v1/users", std::nullopt);
    if (!answer) {
        return std::unexpected(std::move(answer.error().text));
    }
    const json::Value* id = at_json_pointer(*answer, "/data/0/user_id");
    const auto* number = id != nullptr ? std::get_if<uint64_t>(&id->data) : nullptr;
    if (number == nullptr) {
        return std::unexpected(std::string(kick_no_user_text));
    }
    set_broadcaster(*number);
    if (const json::Value* name = at_json_pointer(*answer, "/data/0/name")) {
        if (const std::string* text = name->if_string(); text != nullptr && !text->empty()) {
            set_broadcaster_name(*text);
        }
    }
    return *number;
}

}  // namespace tandra::chat
