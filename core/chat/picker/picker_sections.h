#pragma once
// The sections of one platform's emote picker tab, built from the emote collections the core
// holds for it (JSON objects whose "group" says what they are): Kick's channel, global and emoji
// collections; Twitch's channel, the viewer's own emotes grouped by owning channel, and the
// globals; Owncast's server emotes; YouTube's emoji; the Orbisk service's sets, emoji and 7TV
// set; and the emote-service sections of Twitch, Kick and YouTube. Each emote object is read by
// the platform's emote reader, given with the call.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/emote_picker_records.h"
#include "json/value.h"

namespace tandra::chat {

// The readers of the platforms' emote objects and the emoji and emote-service sections; each
// gives the emotes of its array in order, leaving out what it cannot read. A missing reader
// gives nothing.
struct PickerEmoteReaders {
    std::function<std::vector<PickEmote>(const json::Value& emotes, bool own,
                                         std::string_view kind)>
        kick;
    std::function<std::vector<PickEmote>(const json::Value& emotes)> owncast;
    std::function<std::vector<PickEmote>(const json::Value& emotes,
                                         const std::optional<std::set<std::string>>& own_ids,
                                         const std::string& channel)>
        twitch_channel;
    std::function<std::vector<PickEmote>(const json::Value& emotes)> twitch_global;
    std::function<std::vector<PickEmote>(const json::Value& set, const json::Value& emotes,
                                         const std::string& title)>
        orbisk_set;
    std::function<std::vector<PickEmote>(const json::Value& emotes)> orbisk_7tv;
    // One section per emoji category, and all the emoji, for the platform.
    std::function<std::vector<PickerSection>(std::string_view platform)> emoji_sections;
    std::function<std::vector<PickEmote>(std::string_view platform)> emoji_emotes;
    std::function<std::vector<PickerSection>(std::string_view platform,
                                             const std::vector<json::Value>& collections)>
        service_sections;
};

std::vector<PickerSection> build_picker_sections(std::string_view platform,
                                                 const std::vector<json::Value>& collections,
                                                 const PickerEmoteReaders& readers);

struct TwitchOwner {
    std::string name;
    std::optional<std::string> avatar;
};
using TwitchOwnerMap = std::vector<std::pair<std::string, TwitchOwner>>;  // by owner id

// The owner's name, or "Unlocked" without a non-empty one.
std::string twitch_owner_title(const TwitchOwnerMap& owners, const std::string& owner_id);

bool is_owned_channel_set(const json::Value& set);
bool is_locked_channel_set(const json::Value& set);
// The lower-cased "ownerDisplayName", or "displayName" when that is empty.
std::string orbisk_set_sort_key(const json::Value& set);
// "slug" "orbisk-raid", "id" "fallback-raid" or a "displayName" holding "raid emotes".
bool is_raid_set(const json::Value& set);
// Six hexadecimal digits after trimming and one "#", as "#" and capitals.
std::optional<std::string> normalise_hex_colour(std::string_view text);

}  // namespace tandra::chat
