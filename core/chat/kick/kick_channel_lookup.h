#pragma once
// Plain reads of Kick channel data beside the signed-in API client: a channel's chatroom on
// Kick's web site (storing its subscriber badge art on the way), the signed-in user's stream key,
// a category record, and the badges of Kick's chat authors with that art.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/named_lock.h"
#include "chat/records/chat_event.h"
#include "chat/workers/api_call.h"
#include "json/value.h"

namespace tandra::chat {

inline constexpr std::string_view kick_web_base = "https://kick.com";
inline constexpr std::string_view kick_web_agent = "Mozilla/5.0 (Tandra Studio)";

// Only ASCII letters, digits, "-" and "_" of the text, in order.
std::string keep_slug_characters(std::string_view text);

struct KickCategory {
    uint64_t id = 0;
    std::string name;       // never empty
    std::string thumbnail;  // empty when Kick gave none
    friend bool operator==(const KickCategory&, const KickCategory&) = default;
};
std::optional<KickCategory> read_kick_category(const json::Value& value);

// Each Kick channel's subscriber badge art (months, picture), fewest months first, by the
// channel owner's user id. Process-wide; a newer lookup of a channel replaces its list.
using KickBadgeArtMap = std::map<std::string, std::vector<std::pair<uint64_t, std::string>>>;
NamedLock<KickBadgeArtMap>& kick_badge_art();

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

// One item of a Kick author's "identity" "badges": none without a "type". A subscriber badge
// shows the channel's art for the most months not above the item's "count".
std::optional<ChatBadge> read_kick_badge(const json::Value& item, const std::string& broadcaster_id);

}  // namespace tandra::chat
