#pragma once
// Which of an account's streams a chat client follows: Rumble's current stream among its live
// streams, and the active YouTube broadcasts that are candidates.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"

namespace tandra::chat {

// A Rumble "created_on" text: a date-time in its first 19 characters, then an offset such as
// "-04:00" or "+0200"; none when unreadable.
std::optional<int64_t> rumble_time(std::string_view text);

// The latest live stream (a later element wins a tie); without a live one the latest stream of
// any kind; none for an empty list. Unreadable times count as 0.
const json::Value* current_rumble_stream(const json::Array& livestreams);

struct YouTubeBroadcast {
    std::string id;
    std::string live_chat_id;
    std::string title;
    std::string channel_id;
    friend bool operator==(const YouTubeBroadcast&, const YouTubeBroadcast&) = default;
};
struct BroadcastCandidate {
    YouTubeBroadcast broadcast;
    std::string bound_stream_id;  // empty when the item names none
};

// The candidates whose id is not skipped, in order.
std::vector<YouTubeBroadcast> youtube_broadcasts_not_skipped(
    const std::vector<BroadcastCandidate>& candidates, const std::vector<std::string>& skip);
// The candidates bound to the target stream whose id is not skipped, in order.
std::vector<BroadcastCandidate> youtube_broadcast_on_stream(
    const std::vector<BroadcastCandidate>& candidates, const std::vector<std::string>& skip,
    std::string_view target_stream_id);

}  // namespace tandra::chat
