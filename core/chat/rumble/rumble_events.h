#pragma once
// What one answer of Rumble's Live Stream API holds for the chat: the current stream's messages
// and rants, and the account's recent follows and subscriptions, as chat events not seen in an
// earlier answer (the first answer only fills the memory: it is the backlog). Each item is known
// by its kind, author, time text and text, and keeps a native id made from that key.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "chat/records/chat_event.h"
#include "chat/rumble/rumble_poller.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view rumble_api_prefix = "https://rumble.com/-livestream-api/";
inline constexpr size_t rumble_seen_limit = 4000;

// The address the user copied from Rumble: its Live Stream API with a key.
bool is_rumble_api_address(std::string_view text);

// What one running Rumble chat has seen.
struct RumbleSeen {
    std::deque<std::string> keys;
    std::unordered_set<std::string> key_set;
    bool primed = false;
};

// The new events of the answer, by time (equal times in the answer's order).
std::vector<ChatEvent> rumble_events_from_answer(RumbleSeen& seen, const json::Value& answer,
                                                 const std::string& channel);

// `name` with its badges; the owner of the account (any letter case) is the broadcaster.
ChatAuthor rumble_author(const std::string& name, const std::vector<std::string>& badges,
                         std::string_view owner);

// "$12.50" for 1250 cents.
std::string rumble_dollars(int64_t cents);

// A reader for one running chat, with its own memory.
RumbleEventReader rumble_event_reader();

}  // namespace tandra::chat
