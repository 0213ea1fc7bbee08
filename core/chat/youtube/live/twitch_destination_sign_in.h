#pragma once
// Signing a Twitch destination in by device code, in two calls: the start asks Twitch for a code
// and opens its activation page; the finish waits until the user approved it, checks and stores
// the tokens in the destination's slots and keeps the channel's stream key. One sign-in is
// pending in the process at a time. Also the stream key a signed-in Twitch destination goes live
// with.

#include <atomic>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "chat/twitch_api/twitch_client.h"
#include "chat/twitch_api/twitch_device_sign_in.h"
#include "chat/youtube/youtube_sign_in.h"
#include "json/value.h"

namespace tandra {
class CredentialSlots;
}

namespace tandra::chat {

struct TwitchSignInSetup {
    CredentialSlots* slots = nullptr;  // must outlive the sign-in
    TwitchHosts hosts;
    std::string client_id;  // empty: Twitch sign-in isn't offered
    BrowserOpener open_browser;
    std::atomic<bool>* cancel = nullptr;  // the process's flag when none
    // The wait between token polls; by default 100 ms steps watching the cancel flag.
    std::function<bool(uint64_t seconds, const std::atomic<bool>& cancel)> wait;
    // The stream key through the destination's open Twitch chat; none when it has none.
    std::function<std::optional<std::expected<std::string, std::string>>(const std::string&)>
        open_chat_stream_key;
};

class TwitchDestinationSignIn {
  public:
    explicit TwitchDestinationSignIn(TwitchSignInSetup setup);

    // {"browser", "expires_in", "user_code", "verification_uri"}.
    std::expected<json::Value, std::string> start(const std::string& destination);
    // {"login", "ok", "scope", "stream_key", "stream_key_error"?}.
    std::expected<json::Value, std::string> finish(const std::string& destination);
    void cancel();
    // The key, now stored as the destination's stream key; none when it isn't signed in.
    std::optional<std::expected<std::string, std::string>> refresh_stream_key(
        const std::string& destination);

  private:
    struct Pending {
        std::string destination;
        DeviceAuthorization code;
    };
    TwitchSignInSetup setup_;
    std::atomic<bool>& cancel_;
    std::mutex pending_lock_;  // "twitch pending"
    std::optional<Pending> pending_;
};

// The application's Twitch client id this build was made with (TANDRA_TWITCH_CLIENT_ID), trimmed.
std::string twitch_build_client_id();

// The process's Twitch sign-in: the keyring's slots, Twitch's addresses, the system browser.
TwitchDestinationSignIn& process_twitch_sign_in();

}  // namespace tandra::chat
