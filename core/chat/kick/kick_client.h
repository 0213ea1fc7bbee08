#pragma once
// What the Kick chat's workers ask of the Kick client. The public API requests are made over
// HTTPS by `KickHttpsClient`; the event session and the chat room feed (Kick's realtime
// connections) and the token refresh belong to the connection code that derives from it.

#include <cstdint>
#include <functional>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "chat/kick/kick_tokens.h"
#include "chat/readers/recent_event_ids.h"
#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

// The outcome of a step that may need the user: done, try again later, or signed out.
enum class KickStepKind : uint8_t { done, retry, signed_out };
struct KickStep {
    KickStepKind kind = KickStepKind::done;
    std::string text;
};

namespace kick_session_ends {
struct Stop {};          // the stop flag was seen
struct Unauthorized {};  // the token was refused
struct ReconnectNow {};
struct Failed {
    std::string text;
    bool restart = false;  // start the retry delay again from 1 s
};
}  // namespace kick_session_ends
using KickSessionEnd =
    std::variant<kick_session_ends::Stop, kick_session_ends::Unauthorized,
                 kick_session_ends::ReconnectNow, kick_session_ends::Failed>;

// A failed authorised request: its text, and whether Kick no longer accepts the sign-in.
struct KickApiError {
    std::string text;
    bool signed_out = false;
};

inline constexpr std::string_view kick_signed_out_text =
    "Kick signed Studio out. Sign in with Kick again (Destinations).";

class KickClient {
  public:
    virtual ~KickClient() = default;

    // The signed-in user's numeric id (cached once known).
    virtual std::expected<uint64_t, std::string> kick_me() = 0;
    // The JSON of a successful answer (null when empty or not JSON), else the user's text.
    virtual std::expected<json::Value, KickApiError> kick_api_json(
        std::string_view method, std::string_view path, const std::optional<json::Value>& body) = 0;
    virtual std::string kick_access_token() = 0;
    virtual KickStep refresh_kick_tokens(const std::string& refused_token) = 0;
    virtual KickStep ensure_kick_event_subscriptions() = 0;
    virtual KickSessionEnd run_kick_events_session(const std::string& token,
                                                   const std::string& channel, ChatBus& bus,
                                                   RecentEventIds& seen,
                                                   std::optional<std::string>& resume,
                                                   const StopFlag& stop) = 0;
    virtual std::optional<uint64_t> kick_chatroom_for_slug(const std::string& slug) = 0;
    virtual void run_kick_chatroom_feed(uint64_t chatroom, const std::string& channel,
                                        ChatBus& bus, const StopFlag& stop) = 0;
    // Starts the emote-service set loading of the channel once per channel and owner.
    virtual void ensure_channel_emote_sets(const std::string& channel,
                                           const std::string& user_id) = 0;
};

// Where a Kick client's requests go and the sign-in it starts from.
struct KickAccount {
    std::string api_base = "https://api.kick.com";
    std::string connect_base = "https://connect.tandra.studio";  // Tandra Connect
    ApiRoad road;
    std::string access_token;
    std::string refresh_token;
    // Every renewed pair, for the credential slots; called without the "tokens" lock.
    std::function<void(const KickTokens&)> tokens_changed;
};

// The public API half of a Kick client: requests to the API host with the current bearer token
// (lock "tokens"), one renewal through Tandra Connect after a refused token (one at a time,
// lock "refreshing"), and the signed-in user's id and channel name (locks "broadcaster" and
// "name").
class KickHttpsClient : public KickClient {
  public:
    KickHttpsClient(std::string api_host, ApiRoad road, std::string access_token);
    explicit KickHttpsClient(KickAccount account);

    std::expected<uint64_t, std::string> kick_me() override;
    std::expected<json::Value, KickApiError> kick_api_json(
        std::string_view method, std::string_view path,
        const std::optional<json::Value>& body) override;
    std::string kick_access_token() override;
    KickStep refresh_kick_tokens(const std::string& refused_token) override;
    std::optional<std::string> broadcaster_name() const;
    void set_broadcaster(uint64_t id);
    void set_broadcaster_name(std::string name);
    std::optional<uint64_t> known_broadcaster() const;

    const std::string& api_base() const { return account_.api_base; }
    const std::string& connect_base() const { return account_.connect_base; }
    const ApiRoad& road() const { return account_.road; }

  protected:
    void replace_access_token(std::string token);

  private:
    struct Answer {
        long status = 0;
        json::Value body;
    };
    std::expected<Answer, std::string> send_once(std::string_view method, std::string_view path,
                                                 const std::optional<json::Value>& body,
                                                 const std::string& token) const;

    KickAccount account_;  // its tokens are the starting pair, kept below
    mutable std::mutex tokens_lock_;  // "tokens"
    std::string access_token_;
    std::string refresh_token_;
    mutable std::mutex broadcaster_lock_;  // "broadcaster"
    std::optional<uint64_t> me_;
    mutable std::mutex name_lock_;  // "name"
    std::optional<std::string> name_;
    std::mutex refreshing_;  // "refreshing"
};

inline constexpr std::string_view kick_no_user_text = "Kick didn't say who's signed in";

}  // namespace tandra::chat
