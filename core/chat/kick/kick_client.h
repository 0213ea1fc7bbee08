#pragma once
// What the Kick chat's workers ask of the Kick client. The public API requests are made over
// HTTPS by `KickHttpsClient`; the event session and the chat room feed (Kick's realtime
// connections) and the token refresh belong to the connection code that derives from it.

#include <cstdint>
#include <deque>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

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

// The Kick event ids already handled, oldest forgotten first past 4000.
class SeenKickEvents {
  public:
    static constexpr size_t limit = 4000;
    // Whether the id is new; a new id is remembered.
    bool note(const std::string& id);

  private:
    std::deque<std::string> order_;
    std::unordered_set<std::string> held_;
};

class KickClient {
  public:
    virtual ~KickClient() = default;

    // The signed-in user's numeric id (cached once known).
    virtual std::expected<uint64_t, std::string> kick_me() = 0;
    // The JSON of a successful answer, else "Kick said ..." or the transport's text.
    virtual std::expected<json::Value, std::string> kick_api_json(
        std::string_view method, std::string_view path, const std::optional<json::Value>& body) = 0;
    virtual std::string kick_access_token() = 0;
    virtual KickStep refresh_kick_tokens(const std::string& refused_token) = 0;
    virtual KickStep ensure_kick_event_subscriptions() = 0;
    virtual KickSessionEnd run_kick_events_session(const std::string& token,
                                                   const std::string& channel, ChatBus& bus,
                                                   SeenKickEvents& seen,
                                                   std::optional<std::string>& resume,
                                                   const StopFlag& stop) = 0;
    virtual std::optional<uint64_t> kick_chatroom_for_slug(const std::string& slug) = 0;
    virtual void run_kick_chatroom_feed(uint64_t chatroom, const std::string& channel,
                                        ChatBus& bus, const StopFlag& stop) = 0;
    // Starts the emote-service set loading of the channel once per channel and owner.
    virtual void ensure_channel_emote_sets(const std::string& channel,
                                           const std::string& user_id) = 0;
};

// The public API half of a Kick client: requests to the API host with the current bearer token
// (lock "tokens") and the signed-in user cached under the lock "broadcaster".
class KickHttpsClient : public KickClient {
  public:
    KickHttpsClient(std::string api_host, ApiRoad road, std::string access_token);

    std::expected<uint64_t, std::string> kick_me() override;
    std::expected<json::Value, std::string> kick_api_json(
        std::string_view method, std::string_view path,
        const std::optional<json::Value>& body) override;
    std::string kick_access_token() override;
    std::optional<std::string> broadcaster_name() const;

  protected:
    void replace_access_token(std::string token);

  private:
    const std::string api_host_;
    const ApiRoad road_;
    mutable std::mutex tokens_lock_;  // "tokens"
    std::string access_token_;
    mutable std::mutex broadcaster_lock_;  // "broadcaster"
    std::optional<uint64_t> me_;
    std::optional<std::string> name_;
};

inline constexpr std::string_view kick_no_user_text = "Kick didn't say who's signed in";

}  // namespace tandra::chat
