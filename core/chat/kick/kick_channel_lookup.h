#pragma once
// Plain reads of Kick channel data beside the signed-in API client: a channel's chatroom on
// Kick's web site (storing its subscriber badge art in the chat hub's table on the way), the
// signed-in user's stream key and a category record.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/stream_info_records.h"
#include "chat/lists/kick_records.h"
#include "chat/records/chat_event.h"
#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view kick_web_base = "https://kick.com";
inline constexpr std::string_view kick_web_agent = "Mozilla/5.0 (Tandra Studio)";

// Only ASCII letters, digits, "-" and "_" of the text, in order.
std::string keep_slug_characters(std::string_view text);

// A Kick category record (the chat hub's `KickCategory`): none without an id and a name.
std::optional<KickCategory> read_kick_category(const json::Value& value);

// The chatroom id of the channel on Kick's web site, or none (a failed request included).
std::optional<uint64_t> find_kick_chatroom(const std::string& web_base, const ApiRoad& road,
                                           std::string_view slug);

struct KickStreamKey {
    std::string url;
    std::string key;
    friend bool operator==(const KickStreamKey&, const KickStreamKey&) = default;
};
std::expected<KickStreamKey, std::string> read_kick_stream_key(const std::string& api_base,
                                                               const ApiRoad& road,
                                                               const std::string& access_token);

}  // namespace tandra::chat
