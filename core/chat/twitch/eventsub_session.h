#pragma once
// What the Twitch events connection does with each message: moves to the address of a
// "session_reconnect", hands a notification seen for the first time to the translator and
// applies its bus changes (under the "badges" lock, which the translator reads through), turns a
// revocation into a notice (and a sign-out for a removed or revoked sign-in), and tells the
// channel-update listener of a new "channel.update" once the lock is released.

#include <mutex>
#include <string>
#include <vector>

#include "chat/readers/recent_event_ids.h"
#include "chat/twitch/eventsub_dispatch.h"
#include "chat/twitch/twitch_events_worker.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

// The chat badge art of one Twitch chat, replaced by the events worker and read while a message
// is handled.
struct TwitchBadgeStore {
    std::mutex lock;  // "badges"
    TwitchBadgeMap map;
};

TwitchHandled handle_eventsub_message(const json::Value& message, const std::string& channel,
                                      ChatBus& bus, RecentEventIds& seen, TwitchBadgeStore& badges,
                                      const TwitchOnUpdateSlot& on_update);

void apply_twitch_bus_actions(ChatBus& bus, const std::string& channel,
                              std::vector<TwitchBusAction> actions);

}  // namespace tandra::chat
