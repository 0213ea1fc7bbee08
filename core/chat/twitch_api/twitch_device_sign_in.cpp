#include "chat/twitch_api/twitch_device_sign_in.h"

#include <chrono>
#include <thread>

#include "chat/workers/json_members.h"

namespace tandra::chat {

const std::string_view twitch_sign_in_scopes =
    "user:read:chat user:write:chat user:bot channel:bot moderator:read:followers "
    "channel:read:subscriptions bits:read channel:moderate moderator:manage:chat_messages "
    "moderator:manage:banned_users channel:read:redemptions channel:manage:redemptions "
    "channel:read:hype_train channel:read:polls channel:manage:polls channel:read:predictions "
    "channel:manage:predictions channel:read:goals channel:read:ads channel:edit:commercial "
    "moderator:manage:shoutouts moderator:manage:announcements moderator:read:chatters "
    "moderator:read:chat_settings moderator:manage:chat_settings channel:manage:broadcast "
    "channel:read:stream_key channel:manage:raids user:read:email user:read:emotes";

namespace {

constexpr std::string_view code_expired =
    "The Twitch code expired before it was approved. Start again.";

std::optional<uint64_t> whole_at(const json::Value& answer, std::string_view key) {
    const json::Value* member = answer.find(key);
    const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return whole != nullptr ? std::optional(*whole) : std::nullopt;
}

}  // namespace

SignInWait wait_unless_canceled(const std::atomic<bool>& cancel) {
    return [&cancel](uint64_t seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!cancel.load()) {
            if (std::chrono::steady_clock::now() >= until) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
}

std::expected<DeviceAuthorization, std::string> request_twitch_device_code(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id) {
    auto answer = post_twitch_form(
        identity_host, "/oauth2/device",
        {{"client_id", client_id}, {"scopes", std::string(twitch_sign_in_scopes)}}, road);
    if (!answer) {
        return std::unexpected("Couldn't reach Twitch: " + answer.error());
    }
    if (answer->status < 200 || answer->status > 299) {
        return std::unexpected("Twitch didn't start the sign-in: " +
                               twitch_error_text(answer->body)
                                   .value_or("it answered " + std::to_string(answer->status)));
    }
    DeviceAuthorization made;
    const std::pair<std::string*, std::string_view> texts[] = {
        {&made.device_code, "Twitch's answer had no device code"},
        {&made.user_code, "Twitch's answer had no code to show"},
        {&made.verification_uri, "Twitch's answer had no activation page"},
    };
    const char* names[] = {"device_code", "user_code", "verification_uri"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string* text = filled_text_at(answer->body, names[i]);
        if (text == nullptr) {
            return std::unexpected(std::string(texts[i].second));
        }
        *texts[i].first = *text;
    }
    made.interval = std::max<uint64_t>(whole_at(answer->body, "interval").value_or(5), 1);
    made.expires_in = whole_at(answer->body, "expires_in").value_or(1800);
    return made;
}

std::expected<TwitchTokens, std::string> poll_twitch_device_token(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id,
    const DeviceAuthorization& authorization, const SignInWait& wait) {
    uint64_t interval = std::max<uint64_t>(authorization.interval, 1);
    uint64_t elapsed = 0;
    while (true) {
        if (elapsed >= authorization.expires_in) {
            return std::unexpected(std::string(code_expired));
        }
        if (!wait(interval)) {
            return std::unexpected(std::string("Twitch sign-in was canceled"));
        }
        auto answer =
            post_twitch_form(identity_host, "/oauth2/token",
                             {{"client_id", client_id},
                              {"scopes", std::string(twitch_sign_in_scopes)},
                              {"device_code", authorization.device_code},
                              {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}},
                             road);
        elapsed += interval;
        if (!answer) {
            continue;  // Twitch out of reach for a moment: the next attempt may get through
        }
        if (answer->status >= 200 && answer->status <= 299) {
            if (auto tokens = read_twitch_token_answer(answer->body)) {
                return std::move(*tokens);
            }
            return std::unexpected(std::string("Twitch's answer had no access token"));
        }
        const std::optional<std::string> detail = twitch_error_text(answer->body);
        if (detail == "authorization_pending") {
            continue;
        }
        if (detail == "slow_down") {
            interval += 5;
            continue;
        }
        if (detail == "access_denied") {
            return std::unexpected(std::string("Twitch sign-in was declined"));
        }
        if (detail == "expired_token" || detail == "invalid device code") {
            return std::unexpected(std::string(code_expired));
        }
        if (detail) {
            return std::unexpected("Twitch sign-in didn't finish: " + *detail);
        }
        if (answer->status < 500) {
            return std::unexpected("Twitch sign-in didn't finish: it answered " +
                                   std::to_string(answer->status));
        }
    }
}

}  // namespace tandra::chat
