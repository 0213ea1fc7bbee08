#pragma once
// How the emote picker's catalogue turns the emote objects of a platform's emote groups into
// entries: Twitch, Kick and Owncast emotes, the emote services' (7TV, BTTV, FFZ), the Orbisk
// service's collections and 7TV emotes, and the built-in emoji; with the catalogue's count of
// distinct emotes, its notes and the saved emotes found again in a new catalogue.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/picker/emoji_list.h"
#include "chat/records/emote_picker_records.h"
#include "json/value.h"

namespace tandra::chat {

// An entry from an emote object: "code" and "id" as texts, pictures from "urls" (else the
// "assetVariants" picture map), "animated" (else "isAnimated"), "zero_width"; no glyph; a span.
PickEmote pick_emote_from_value(const json::Value& emote, std::string_view platform,
                                std::string_view source, std::string insert, std::string detail,
                                std::optional<std::string> locked);

// "Twitch · global", "Twitch · follower", "Twitch · Bits reward", "Twitch · subscriber" or
// "Twitch" by an emote's "kind".
std::string twitch_emote_detail(std::string_view kind);
PickEmote twitch_global_emote_entry(const json::Value& emote);
// Locked ("Subscribe to <channel> to unlock") when the viewer's usable ids are known and lack it.
PickEmote twitch_channel_emote_entry(const json::Value& emote,
                                     const std::optional<std::set<std::string>>& usable_ids,
                                     std::string_view channel);
// `set_kind` "channel", "global" or "emoji"; `own`: the viewer may use subscriber emotes.
PickEmote kick_emote_entry(const json::Value& emote, std::string_view set_kind, bool own);
PickEmote owncast_emote_entry(const json::Value& emote);

std::set<std::string> usable_emote_ids(const json::Array& user_emotes);
// Owner id -> (name, avatar).
std::map<std::string, std::pair<std::string, std::string>> emote_owners(const json::Value& owners);
void shown_emote_ids(const std::vector<PickEmote>& entries, std::set<std::string>& shown);

// Distinct emote keys outside the saved sections, emoji left out.
size_t catalogue_emote_count(const std::vector<PickerSection>& sections);
// The non-empty "text" of every "note" group.
std::vector<std::string> catalogue_notes(const json::Array& groups);
// The catalogue's current entry for each saved emote it still offers unlocked, in saved order.
std::vector<PickEmote> saved_emotes_in_catalogue(
    const std::vector<PickEmote>& saved, const std::map<std::string, const PickEmote*>& index);

// The Orbisk service's lock rule for one emote of a collection: none or "Unlock with Tier N Sub".
using OrbiskLockRule = std::function<std::optional<std::string>(const json::Value& emote)>;

// Entries of the emote objects that have a code.
std::vector<PickEmote> seventv_on_orbisk_entries(const json::Array& emotes);
std::vector<PickEmote> emote_service_entries(const json::Array& emotes, std::string_view platform,
                                             std::string_view provider, std::string_view detail);
std::vector<PickEmote> orbisk_collection_entries(const json::Array& emotes, std::string_view label,
                                                 const OrbiskLockRule& lock);
// Copies of the global collections' emotes, the locked ones marked "__locked": true.
json::Array global_set_lock_marking(const json::Array& emotes, const OrbiskLockRule& lock);

PickEmote emoji_entry(const EmojiEntry& emoji, std::string_view platform);
// "utensils", "flag", "leaf", "plane", "lightbulb", "shapes", "volleyball", else "smile".
std::string_view emoji_category_icon(std::string_view category);
std::vector<PickerSection> emoji_sections(const EmojiList& list, std::string_view platform);
std::vector<PickEmote> all_emoji_entries(const EmojiList& list, std::string_view platform);

}  // namespace tandra::chat
