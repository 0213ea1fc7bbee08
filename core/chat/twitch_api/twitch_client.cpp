#include "chat/twitch_api/twitch_client.h"

#include <utility>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

inline constexpr uint64_t twitch_answer_max_bytes = 10'485'760;

TwitchClient::TwitchClient(TwitchHosts hosts, std::string client_id, TwitchTokens tokens,
                           std::function<void(const TwitchTokens&)> store)
    : hosts_(std::move(hosts)),
      client_id_(std::move(client_id)),
      store_(std::move(store)),
      tokens_(std::move(tokens)) {}

TwitchTokens TwitchClient::tokens() const {
    std::lock_guard hold(tokens_lock_);
    return tokens_;
}

std::optional<TwitchIdentity> TwitchClient::cached_me() const {
    std::lock_guard hold(me_lock_);
    return me_;
}

void TwitchClient::cache_me(TwitchIdentity user) {
    std::lock_guard hold(me_lock_);
    me_ = std::move(user);
}

std::expected<TwitchTokens, TwitchFailure> TwitchClient::refresh_sign_in(
    const std::string& refused_access) {
    std::lock_guard refreshing(refreshing_);
    TwitchTokens current = tokens();
    if (current.access_token != refused_access) {
        return current;  // another thread refreshed while this one waited
    }
    auto fresh = refresh_twitch_tokens(hosts_.identity, hosts_.road, client_id_,
                                       current.refresh_token);
    if (!fresh) {
        if (fresh.error().kind == RefreshRefusal::refused) {
            return std::unexpected(TwitchFailure{std::string(twitch_signed_out_text), true});
        }
        return std::unexpected(TwitchFailure{"Couldn't reach Twitch: " + fresh.error().text});
    }
    {
        std::lock_guard hold(tokens_lock_);
        tokens_ = *fresh;
    }
    if (store_) {
        store_(*fresh);
    }
    return std::move(*fresh);
}

namespace {

std::expected<TwitchAnswer, std::string> send_once(const TwitchClient& client,
                                                   std::string_view method,
                                                   std::string_view path,
                                                   const std::optional<json::Value>& body,
                                                   const std::string& access) {
    ApiRequest request;
    // GET and DELETE carry no body; every other method is a PATCH or a POST with a JSON one
    // (a POST without a body sends "{}", a PATCH an empty one).
    request.method = std::string(method == "GET" || method == "DELETE" || method == "PATCH"
                                     ? method
                                     : std::string_view("POST"));
    request.address = api_address(client.hosts().api, path);
    request.headers = {{"Authorization", "Bearer " + access}, {"Client-Id", client.client_id()}};
    if (request.method == "POST" || request.method == "PATCH") {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = body ? json::to_compact_text(*body)
                            : std::string(request.method == "POST" ? "{}" : "");
    }
    request.max_bytes = twitch_answer_max_bytes;
    auto answer = api_call(request, client.hosts().road);
    if (!answer) {
        return std::unexpected("Couldn't reach Twitch: " + answer.error());
    }
    auto value = json::parse_json_value(answer->body);
    return TwitchAnswer{static_cast<uint16_t>(answer->status),
                        value ? std::move(*value) : json::Value()};
}

}  // namespace

std::expected<TwitchAnswer, TwitchFailure> twitch_call(TwitchClient& client,
                                                       std::string_view method,
                                                       std::string_view path,
                                                       const std::optional<json::Value>& body) {
    const std::string access = client.tokens().access_token;
    auto answer = send_once(client, method, path, body, access);
    if (!answer) {
        return std::unexpected(TwitchFailure{std::move(answer.error())});
    }
    if (answer->status != 401) {
        return std::move(*answer);
    }
    auto fresh = client.refresh_sign_in(access);
    if (!fresh) {
        return std::unexpected(std::move(fresh.error()));
    }
    answer = send_once(client, method, path, body, fresh->access_token);
    if (!answer) {
        return std::unexpected(TwitchFailure{std::move(answer.error())});
    }
    return std::move(*answer);
}

std::expected<json::Value, TwitchFailure> twitch_get_json(TwitchClient& client,
                                                          std::string_view method,
                                                          std::string_view path,
                                                          const std::optional<json::Value>& body) {
    auto answer = twitch_call(client, method, path, body);
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const uint16_t status = answer->status;
    if (status >= 200 && status <= 299) {
        return std::move(answer->body);
    }
    const std::optional<std::string> message = twitch_error_text(answer->body);
    std::string text;
    if (status == 401 || status == 403) {
        text = "Twitch didn't allow that";
        if (message) {
            text += " (" + *message + ")";
        }
    } else if (status == 429) {
        text = "Twitch asked to slow down; try again in a moment";
    } else {
        text = "Twitch said " + std::to_string(status);
        if (message) {
            text += ": " + *message;
        }
    }
    return std::unexpected(TwitchFailure{std::move(text)});
}

std::expected<TwitchIdentity, TwitchFailure> refresh_twitch_me(TwitchClient& client) {
    std::string access = client.tokens().access_token;
    for (int attempt = 0; attempt < 2; ++attempt) {
        TokenCheck check = check_twitch_token(client.hosts().identity, client.hosts().road, access);
        if (auto* user = std::get_if<TwitchIdentity>(&check)) {
            client.cache_me(*user);
            return std::move(*user);
        }
        if (auto* text = std::get_if<std::string>(&check)) {
            return std::unexpected(TwitchFailure{std::move(*text)});
        }
        if (attempt == 1) {
            break;
        }
        auto fresh = client.refresh_sign_in(access);
        if (!fresh) {
            return std::unexpected(std::move(fresh.error()));
        }
        access = fresh->access_token;
    }
    return std::unexpected(TwitchFailure{std::string(twitch_signed_out_text), true});
}

std::expected<TwitchIdentity, TwitchFailure> twitch_me(TwitchClient& client) {
    if (std::optional<TwitchIdentity> cached = client.cached_me()) {
        return std::move(*cached);
    }
    return refresh_twitch_me(client);
}

}  // namespace tandra::chat
