#pragma once
// Signing in with Twitch by device code: Twitch gives a short code for the user to confirm on its
// activation page, and the studio then asks for the tokens at Twitch's pace until the user
// approves, declines, the code runs out or the user cancels. Nothing is kept here.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "chat/twitch_api/twitch_identity.h"
#include "chat/workers/api_call.h"

namespace tandra::chat {

// The scopes the studio asks for, joined by spaces.
extern const std::string_view twitch_sign_in_scopes;

struct DeviceAuthorization {
    std::string device_code;
    std::string user_code;         // shown to the user
    std::string verification_uri;  // the activation page
    uint64_t interval = 5;         // seconds between polls, at least 1
    uint64_t expires_in = 1800;    // seconds
    friend bool operator==(const DeviceAuthorization&, const DeviceAuthorization&) = default;
};

std::expected<DeviceAuthorization, std::string> request_twitch_device_code(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id);

// Waits the given seconds; false when the user canceled.
using SignInWait = std::function<bool(uint64_t seconds)>;

// Sleeps in 100 ms steps; false as soon as `cancel` is set (also when it is set on entry). The
// flag must outlive the wait.
SignInWait wait_unless_canceled(const std::atomic<bool>& cancel);

// The time allowed is the sum of the waits, not clock time.
std::expected<TwitchTokens, std::string> poll_twitch_device_token(
    const std::string& identity_host, const ApiRoad& road, const std::string& client_id,
    const DeviceAuthorization& authorization, const SignInWait& wait);

}  // namespace tandra::chat
