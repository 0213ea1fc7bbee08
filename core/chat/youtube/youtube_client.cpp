#include "chat/youtube/youtube_client.h"

#include "chat/workers/json_members.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

std::string without_markup(std::string_view text) {
    std::string kept;
    bool in_tag = false;
    for (const char c : text) {
        if (in_tag) {
            in_tag = c != '>';
        } else if (c == '<') {
            in_tag = true;
        } else {
            kept += c;
        }
    }
    return kept;
}

const std::string* string_at(const json::Value& root, std::string_view pointer) {
    const json::Value* at = at_json_pointer(root, pointer);
    return at != nullptr ? at->if_string() : nullptr;
}

YouTubeError failed_answer(const ApiReply& reply) {
    YouTubeError error = classify_error(reply.status, reply.body);
    error.reason = read_error_body(reply.body).reason;
    return error;
}

}  // namespace

std::string youtube_error_text(const YouTubeError& error) {
    switch (error.kind) {
        case YouTubeErrorKind::ChatEnded:
            return "The YouTube chat has ended";
        case YouTubeErrorKind::ChatOff:
            return "Chat is turned off for this YouTube broadcast";
        case YouTubeErrorKind::SlowDown:
            return "YouTube asked Studio to slow down; trying again shortly";
        case YouTubeErrorKind::QuotaUsedUp:
            return "Tandra Studio's YouTube allowance for today is used up (it renews at midnight "
                   "Pacific time)";
        case YouTubeErrorKind::NotOffered:
            return "YouTube didn't offer that";
        case YouTubeErrorKind::SignedOut:
        case YouTubeErrorKind::NotAllowed:
        case YouTubeErrorKind::Other:
            return error.text;
    }
    return error.text;
}

YouTubeErrorBody read_error_body(const json::Value& body) {
    const json::Value* error_body = &body;
    static const json::Value none;
    if (const json::Array* array = body.if_array()) {
        error_body = &none;
        for (const json::Value& element : *array) {
            if (element.is_object() && element.find("error") != nullptr) {
                error_body = &element;
                break;
            }
        }
    }
    YouTubeErrorBody read;
    if (const std::string* reason = string_at(*error_body, "/error/errors/0/reason")) {
        read.reason = *reason;
    } else if (const std::string* status = string_at(*error_body, "/error/status")) {
        read.reason = *status;
    }
    if (const std::string* message = string_at(*error_body, "/error/message")) {
        read.message = without_markup(*message);
    }
    return read;
}

YouTubeError classify_error(uint16_t status, const json::Value& body) {
    const YouTubeErrorBody read = read_error_body(body);
    const std::string& reason = read.reason;
    const std::string detail = read.message.empty() ? "" : ": " + read.message;
    using enum YouTubeErrorKind;
    if (status == 401) {
        return {SignedOut, std::string(youtube_signed_out_text), {}};
    }
    if (reason == "liveChatEnded" || reason == "liveChatNotFound") {
        return {ChatEnded, {}, {}};
    }
    if (reason == "liveChatDisabled") {
        return {ChatOff, {}, {}};
    }
    if (reason == "rateLimitExceeded" || reason == "userRateLimitExceeded" || status == 429) {
        return {SlowDown, {}, {}};
    }
    if (reason == "quotaExceeded" || reason == "dailyLimitExceeded") {
        return {QuotaUsedUp, {}, {}};
    }
    if (status == 404 || status == 405 || status == 406 || status == 415 || status == 501) {
        return {NotOffered, {}, {}};
    }
    if (status == 403) {
        return {NotAllowed, "YouTube didn't allow that" + detail, {}};
    }
    return {Other, "YouTube said " + std::to_string(status) + detail, {}};
}

YouTubeClient::YouTubeClient(YouTubeEndpoints endpoints_in, OAuthApp app_in, TokenPair tokens,
                             TokensChanged on_tokens_changed, ClientTimings timings_in)
    : endpoints(std::move(endpoints_in)),
      app(std::move(app_in)),
      timings(timings_in),
      on_tokens_changed_(std::move(on_tokens_changed)),
      tokens_(std::move(tokens)) {}

std::shared_ptr<YouTubeClient> new_shared_youtube_client(YouTubeEndpoints endpoints, OAuthApp app,
                                                         TokenPair tokens,
                                                         TokensChanged on_tokens_changed,
                                                         ClientTimings timings) {
    return std::make_shared<YouTubeClient>(std::move(endpoints), std::move(app), std::move(tokens),
                                           std::move(on_tokens_changed), timings);
}

std::string YouTubeClient::current_access_token() const {
    std::lock_guard hold(tokens_lock_);
    return tokens_.access;
}

std::expected<std::string, YouTubeError> YouTubeClient::refresh_access_token(
    const std::string& failed) {
    std::lock_guard refreshing(refreshing_);
    TokenPair now;
    {
        std::lock_guard hold(tokens_lock_);
        now = tokens_;
    }
    if (now.access != failed) {
        return now.access;
    }
    auto grant = refresh_grant(endpoints, app, now.refresh, stop);
    if (!grant) {
        if (grant.error().kind == OAuthErrorKind::Rejected) {
            return std::unexpected(YouTubeError{YouTubeErrorKind::SignedOut,
                                                std::string(youtube_signed_out_text), {}});
        }
        return std::unexpected(YouTubeError{YouTubeErrorKind::Other,
                                            "Couldn't reach Google: " + grant.error().text, {}});
    }
    {
        std::lock_guard hold(tokens_lock_);
        tokens_ = {grant->access_token, grant->refresh_token};
    }
    if (on_tokens_changed_) {
        on_tokens_changed_(*grant);
    }
    return grant->access_token;
}

std::optional<BroadcastRef> YouTubeClient::followed_broadcast() const {
    std::lock_guard hold(broadcast_lock_);
    return followed_;
}

void YouTubeClient::set_followed_broadcast(std::optional<BroadcastRef> broadcast) {
    std::optional<std::string> chat;
    if (broadcast && !broadcast->liveChatId.empty()) {
        chat = broadcast->liveChatId;
    }
    {
        std::lock_guard hold(broadcast_lock_);
        followed_ = std::move(broadcast);
    }
    set_live_chat_id(std::move(chat));
}

std::optional<BroadcastRef> YouTubeClient::pinned_broadcast() const {
    std::lock_guard hold(pinned_lock_);
    return pinned_;
}

void YouTubeClient::set_pinned_broadcast(std::optional<BroadcastRef> broadcast) {
    std::lock_guard hold(pinned_lock_);
    pinned_ = std::move(broadcast);
}

ViewerCache YouTubeClient::viewer_cache() const {
    std::lock_guard hold(viewers_lock_);
    return viewers_;
}

void YouTubeClient::set_viewer_cache(ViewerCache cache) {
    std::lock_guard hold(viewers_lock_);
    viewers_ = cache;
}

std::optional<std::vector<VideoCategory>> YouTubeClient::cached_categories(
    const std::string& region) const {
    std::lock_guard hold(categories_lock_);
    const auto found = categories_.find(region);
    if (found == categories_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void YouTubeClient::cache_categories(const std::string& region, std::vector<VideoCategory> list) {
    std::lock_guard hold(categories_lock_);
    categories_[region] = std::move(list);
}

std::optional<BanRecord> YouTubeClient::ban_record(const std::string& channel_id) const {
    std::lock_guard hold(bans_lock_);
    const auto found = bans_.find(channel_id);
    if (found == bans_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void YouTubeClient::remember_ban(const std::string& channel_id, std::optional<BanRecord> record) {
    std::lock_guard hold(bans_lock_);
    if (record) {
        bans_[channel_id] = std::move(*record);
    } else {
        bans_.erase(channel_id);
    }
}

void YouTubeClient::forget_ban(const std::string& channel_id, const std::string& ban_id) {
    std::lock_guard hold(bans_lock_);
    const auto found = bans_.find(channel_id);
    if (found != bans_.end() && found->second.ban_id == ban_id) {
        bans_.erase(found);
    }
}

std::expected<ApiReply, std::string> api_exchange(const YouTubeClient& client,
                                                  std::string_view method, std::string_view path,
                                                  const std::optional<json::Value>& body,
                                                  const std::string& access_token) {
    ApiRequest request;
    request.address = api_address(client.endpoints.api_base, path);
    request.headers = {{"Authorization", "Bearer " + access_token}};
    request.max_bytes = youtube_answer_max_bytes;
    request.stop = client.stop;
    if (method == "GET") {
        request.method = "GET";
        request.headers.emplace_back("Accept", "application/json");
    } else if (method == "DELETE") {
        request.method = "DELETE";
    } else {
        request.method = method == "PUT" ? "PUT" : "POST";
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = body ? json::to_compact_text(*body) : std::string();
    }
    auto answer = api_call(request, client.endpoints.road);
    if (!answer) {
        return std::unexpected("Couldn't reach YouTube: " + answer.error());
    }
    ApiReply reply;
    reply.status = static_cast<uint16_t>(answer->status);
    if (!answer->too_large) {
        if (auto parsed = json::parse_json_value(answer->body)) {
            reply.body = std::move(*parsed);
        }
    }
    return reply;
}

std::expected<json::Value, YouTubeError> send_request(YouTubeClient& client,
                                                      std::string_view method,
                                                      std::string_view path,
                                                      const std::optional<json::Value>& body) {
    const std::string token = client.current_access_token();
    auto reply = api_exchange(client, method, path, body, token);
    if (!reply) {
        return std::unexpected(YouTubeError{YouTubeErrorKind::Other, reply.error(), {}});
    }
    if (reply->status == 401) {
        auto renewed = client.refresh_access_token(token);
        if (!renewed) {
            return std::unexpected(std::move(renewed.error()));
        }
        reply = api_exchange(client, method, path, body, *renewed);
        if (!reply) {
            return std::unexpected(YouTubeError{YouTubeErrorKind::Other, reply.error(), {}});
        }
    }
    if (reply->status >= 200 && reply->status <= 299) {
        return std::move(reply->body);
    }
    return std::unexpected(failed_answer(*reply));
}

std::expected<json::Value, std::string> request_json(YouTubeClient& client,
                                                     std::string_view method,
                                                     std::string_view path,
                                                     const std::optional<json::Value>& body) {
    auto answer = send_request(client, method, path, body);
    if (!answer) {
        return std::unexpected(youtube_error_text(answer.error()));
    }
    return std::move(*answer);
}

std::expected<json::Value, std::string> YouTubeClient::youtube_request(
    std::string_view method, std::string_view path_and_query,
    const std::optional<json::Value>& body) {
    return request_json(*this, method, path_and_query, body);
}

}  // namespace tandra::chat
