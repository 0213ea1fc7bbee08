#pragma once
// The signed-in Twitch client the core's Twitch requests go through: the hosts, the application
// client id, the tokens (lock "tokens"), the cached own user (lock "me"), and the two request
// operations, which send the bearer token and client id and, after a refused token, refresh the
// sign-in once and repeat. Shared between the threads of one Twitch chat; tokens never reach a
// text it produces.

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "chat/twitch_api/twitch_identity.h"
#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

// The hosts are settings; tests point them at a stand-in.
struct TwitchHosts {
    std::string api = "https://api.twitch.tv";
    std::string identity = "https://id.twitch.tv";
    ApiRoad road;
};

// A failure's text, and whether Twitch no longer accepts the sign-in.
struct TwitchFailure {
    std::string text;
    bool signed_out = false;
};

struct TwitchAnswer {
    uint16_t status = 0;
    json::Value body;  // null when the body is not JSON
};

inline constexpr std::string_view twitch_signed_out_text =
    "Twitch signed Studio out. Sign in with Twitch again (Destinations).";

class TwitchClient {
  public:
    // `store` keeps new tokens (the credential store); it is called without a lock held.
    TwitchClient(TwitchHosts hosts, std::string client_id, TwitchTokens tokens,
                 std::function<void(const TwitchTokens&)> store = {});

    const TwitchHosts& hosts() const { return hosts_; }
    const std::string& client_id() const { return client_id_; }
    TwitchTokens tokens() const;
    std::optional<TwitchIdentity> cached_me() const;
    void cache_me(TwitchIdentity user);
    // Trades the refresh token for new ones, unless another thread already replaced
    // `refused_access`; refused refreshes are signed out.
    std::expected<TwitchTokens, TwitchFailure> refresh_sign_in(const std::string& refused_access);

  private:
    const TwitchHosts hosts_;
    const std::string client_id_;
    const std::function<void(const TwitchTokens&)> store_;
    mutable std::mutex tokens_lock_;  // "tokens"
    TwitchTokens tokens_;
    mutable std::mutex me_lock_;  // "me"
    std::optional<TwitchIdentity> me_;
    std::mutex refreshing_;  // "refreshing"
};

// One request to the API host (path relative to it), with a JSON body when given.
std::expected<TwitchAnswer, TwitchFailure> twitch_call(TwitchClient& client,
                                                       std::string_view method,
                                                       std::string_view path,
                                                       const std::optional<json::Value>& body);

// twitch_call whose non-2xx answers are ready error texts.
std::expected<json::Value, TwitchFailure> twitch_get_json(TwitchClient& client,
                                                          std::string_view method,
                                                          std::string_view path,
                                                          const std::optional<json::Value>& body);

// Checks the token (refreshing once when it is refused) and caches whose it is.
std::expected<TwitchIdentity, TwitchFailure> refresh_twitch_me(TwitchClient& client);
// The cached own user, else refresh_twitch_me.
std::expected<TwitchIdentity, TwitchFailure> twitch_me(TwitchClient& client);

}  // namespace tandra::chat
