#pragma once
// The Twitch events worker, the body of the thread "tandra-chat-twitch": in attempts it checks the
// sign-in, loads the chat badge art once, asks for the channel's emote sets, opens the EventSub
// connection, subscribes to the channel's events and reads them until the connection fails, Twitch
// moves it, it goes quiet, the sign-in is lost or the stop flag is set. Everything it learns goes
// to the chat bus. Waits sleep in 50 ms slices and end as soon as the stop flag is set.

#include <array>
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <variant>

#include "base/error.h"
#include "chat/twitch/twitch_event_parts.h"
#include "chat/readers/recent_event_ids.h"
#include "chat/twitch/twitch_session.h"
#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

class ChatBus;

namespace twitch_handled {
struct Continue {};
struct Reconnect {
    std::string address;
};
struct Stop {
    std::string why;
};
}  // namespace twitch_handled
using TwitchHandled =
    std::variant<twitch_handled::Continue, twitch_handled::Reconnect, twitch_handled::Stop>;

struct TwitchChannelUpdate {
    std::string title;
    std::string category_id;
    std::string category_name;
};
using TwitchOnUpdate = std::function<void(const TwitchChannelUpdate&)>;

// The callback told of every "channel.update", behind the lock "on update": held only to swap the
// callback or to take a reference to it; the callback runs outside it.
class TwitchOnUpdateSlot {
  public:
    void set(std::shared_ptr<const TwitchOnUpdate> callback) {
        std::lock_guard lock(lock_);
        callback_ = std::move(callback);
    }
    std::shared_ptr<const TwitchOnUpdate> get() const {
        std::lock_guard lock(lock_);
        return callback_;
    }

  private:
    mutable std::mutex lock_;  // "on update"
    std::shared_ptr<const TwitchOnUpdate> callback_;
};

// What the workers use of the Twitch client (its requests add the token and the client id and
// refresh the token once after a 401).
class TwitchEventsClient {
  public:
    virtual ~TwitchEventsClient() = default;
    TwitchOnUpdateSlot on_update;
    // Checks the token (renewing it once when refused) and remembers whose it is.
    virtual std::expected<TwitchIdentity, TwitchFailure> refresh_me() = 0;
    virtual Result<json::Value> get_json(const std::string& path) = 0;
    virtual std::expected<TwitchAnswer, TwitchFailure> call(const std::string& method,
                                                            const std::string& path,
                                                            const json::Value& body) = 0;
    virtual std::string events_address() = 0;
    // The WebSocket client's settings for the events connection (tests: fixed names).
    virtual net::WsOptions events_options() { return {}; }
    virtual void replace_badges(TwitchBadgeMap badges) = 0;
    virtual void ensure_channel_emote_sets(const std::string& channel,
                                           const std::string& user_id) = 0;
    virtual TwitchHandled handle_events_message(const json::Value& message,
                                                const std::string& channel, ChatBus& bus,
                                                RecentEventIds& seen) = 0;
};

struct TwitchEventSubscription {
    std::string_view type;
    std::string_view version;
    TwitchCondition condition;
};
extern const std::array<TwitchEventSubscription, 33> twitch_event_subscriptions;

// The worker's pace; tests shorten it.
struct TwitchEventsTiming {
    std::chrono::milliseconds retry_unit{1000};  // one step of the 1, 2, 4 ... 30 waits
    std::chrono::milliseconds signed_out_wait{60000};
    std::chrono::milliseconds sign_in_check{3600000};
    std::chrono::milliseconds quiet_margin{2000};  // beyond the session's keep-alive
};

inline constexpr std::string_view twitch_quiet = "Twitch's events went quiet";

void run_twitch_events_worker(std::string channel, std::shared_ptr<ChatBus> bus,
                              std::shared_ptr<std::atomic<bool>> stop,
                              std::shared_ptr<TwitchEventsClient> client,
                              TwitchEventsTiming timing = {});

// A system notice in the channel's Twitch chat.
void publish_twitch_notice(ChatBus& bus, const std::string& channel, const std::string& text);

}  // namespace tandra::chat
