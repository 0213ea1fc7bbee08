#include "chat/picker/picker_entries.h"

#include "base/unicode.h"
#include "chat/lists/payload_lists.h"
#include "chat/lists/picker_lists.h"
#include "chat/lists/request_lists.h"

namespace tandra::chat {

namespace {

bool member_true(const json::Value& value, std::string_view member) {
    const json::Value* found = value.find(member);
    return found && found->if_bool() && *found->if_bool();
}

std::string code_of(const json::Value& emote) {
    return find_by_name_in_chat(emote, "code");
}

}  // namespace

PickEmote pick_emote_from_value(const json::Value& emote, std::string_view platform,
                                std::string_view source, std::string insert, std::string detail,
                                std::optional<std::string> locked) {
    PickEmote entry;
    entry.code = code_of(emote);
    entry.insert = std::move(insert);
    entry.id = find_by_name_in_chat(emote, "id");
    entry.source = std::string(source);
    entry.platform = std::string(platform);
    const json::Value* animated = emote.find("animated");
    if (!animated || !animated->if_bool()) {
        animated = emote.find("isAnimated");
    }
    entry.animated = animated && animated->if_bool() && *animated->if_bool();
    if (const json::Value* urls = emote.find("urls"); urls && urls->if_array()) {
        entry.urls = json_nonempty_text_copies(*urls->if_array());
    } else if (const json::Value* variants = emote.find("assetVariants");
               variants && variants->is_object()) {
        entry.urls = sized_image_urls(*variants, entry.animated);
    }
    entry.zero_width = member_true(emote, "zero_width");
    entry.locked = std::move(locked);
    entry.detail = std::move(detail);
    entry.span = true;
    return entry;
}

std::string twitch_emote_detail(std::string_view kind) {
    if (kind.empty() || kind == "globals" || kind == "smilies") {
        return "Twitch \xC2\xB7 global";
    }
    if (kind == "follower") {
        return "Twitch \xC2\xB7 follower";
    }
    if (kind == "bitstier") {
        return "Twitch \xC2\xB7 Bits reward";
    }
    if (kind == "subscriptions") {
        return "Twitch \xC2\xB7 subscriber";
    }
    return "Twitch";
}

PickEmote twitch_global_emote_entry(const json::Value& emote) {
    return pick_emote_from_value(emote, "twitch", "twitch", code_of(emote),
                                 "Twitch \xC2\xB7 global", std::nullopt);
}

PickEmote twitch_channel_emote_entry(const json::Value& emote,
                                     const std::optional<std::set<std::string>>& usable_ids,
                                     std::string_view channel) {
    std::optional<std::string> locked;
    if (usable_ids && !usable_ids->contains(find_by_name_in_chat(emote, "id"))) {
        locked = "Subscribe to " + std::string(channel.empty() ? "this channel" : channel) +
                 " to unlock";
    }
    return pick_emote_from_value(emote, "twitch", "twitch", code_of(emote),
                                 twitch_emote_detail(find_by_name_in_chat(emote, "kind")),
                                 std::move(locked));
}

PickEmote kick_emote_entry(const json::Value& emote, std::string_view set_kind, bool own) {
    const bool subscribers_only = member_true(emote, "subscribers_only");
    std::string detail = "Kick \xC2\xB7 emoji";
    if (set_kind == "global") {
        detail = "Kick \xC2\xB7 global";
    } else if (set_kind == "channel") {
        detail = subscribers_only ? "Kick \xC2\xB7 subscriber" : "Kick \xC2\xB7 channel";
    }
    std::optional<std::string> locked;
    if (subscribers_only && !own) {
        locked = "Subscribers only";
    }
    return pick_emote_from_value(emote, "kick", "kick", code_of(emote), std::move(detail),
                                 std::move(locked));
}

PickEmote owncast_emote_entry(const json::Value& emote) {
    const std::string code = code_of(emote);
    std::string insert = !code.empty() && code.starts_with(':') ? code : ":" + code + ":";
    PickEmote entry = pick_emote_from_value(emote, "owncast", "owncast", std::move(insert),
                                            "Owncast", std::nullopt);
    const size_t first = code.find_first_not_of(':');
    entry.code = first == std::string::npos
                     ? std::string()
                     : code.substr(first, code.find_last_not_of(':') - first + 1);
    return entry;
}

std::set<std::string> usable_emote_ids(const json::Array& user_emotes) {
    std::set<std::string> ids;
    for (const json::Value& emote : user_emotes) {
        ids.insert(find_by_name_in_chat(emote, "id"));
    }
    return ids;
}

std::map<std::string, std::pair<std::string, std::string>> emote_owners(const json::Value& owners) {
    std::map<std::string, std::pair<std::string, std::string>> out;
    if (const json::Object* object = owners.if_object()) {
        for (const auto& [id, owner] : *object) {
            out[id] = {find_by_name_in_chat(owner, "name"), find_by_name_in_chat(owner, "avatar")};
        }
    }
    return out;
}

void shown_emote_ids(const std::vector<PickEmote>& entries, std::set<std::string>& shown) {
    for (const PickEmote& entry : entries) {
        shown.insert(entry.id);
    }
}

size_t catalogue_emote_count(const std::vector<PickerSection>& sections) {
    std::set<std::string> keys;
    for (const PickerSection& section : sections) {
        if (section.kind == "favourites" || section.kind == "recent") {
            continue;
        }
        for (const PickEmote& entry : section.emotes) {
            if (entry.source != "emoji") {
                keys.insert(emote_key(entry));
            }
        }
    }
    return keys.size();
}

std::vector<std::string> catalogue_notes(const json::Array& groups) {
    std::vector<std::string> notes;
    for (const json::Value& group : groups) {
        if (find_by_name_in_chat(group, "group") == "note") {
            std::string text = find_by_name_in_chat(group, "text");
            if (!text.empty()) {
                notes.push_back(std::move(text));
            }
        }
    }
    return notes;
}

std::vector<PickEmote> saved_emotes_in_catalogue(
    const std::vector<PickEmote>& saved, const std::map<std::string, const PickEmote*>& index) {
    std::vector<PickEmote> out;
    for (const PickEmote& entry : saved) {
        const auto found = index.find(emote_key(entry));
        if (found != index.end() && found->second && !found->second->locked) {
            out.push_back(*found->second);
        }
    }
    return out;
}

std::vector<PickEmote> seventv_on_orbisk_entries(const json::Array& emotes) {
    std::vector<PickEmote> out;
    for (const json::Value& emote : emotes) {
        const std::string code = code_of(emote);
        if (code.empty()) {
            continue;
        }
        const std::string artist = find_by_name_in_chat(emote, "artist");
        out.push_back(pick_emote_from_value(emote, "orbisk", "7tv", ":" + code + ":",
                                            artist.empty() ? "7TV" : "7TV \xC2\xB7 " + artist,
                                            std::nullopt));
    }
    return out;
}

std::vector<PickEmote> emote_service_entries(const json::Array& emotes, std::string_view platform,
                                             std::string_view provider, std::string_view detail) {
    std::vector<PickEmote> out;
    for (const json::Value& emote : emotes) {
        std::string code = code_of(emote);
        if (!code.empty()) {
            out.push_back(pick_emote_from_value(emote, platform, provider, std::move(code),
                                                std::string(detail), std::nullopt));
        }
    }
    return out;
}

std::vector<PickEmote> orbisk_collection_entries(const json::Array& emotes, std::string_view label,
                                                 const OrbiskLockRule& lock) {
    std::vector<PickEmote> out;
    for (const json::Value& emote : emotes) {
        std::string code = code_of(emote);
        if (code.empty()) {
            continue;
        }
        std::string detail(label);
        if (find_by_name_in_chat(emote, "visibilityScope") == "channel_only") {
            detail += " \xC2\xB7 Channel Only";
        }
        std::optional<std::string> locked;
        if (member_true(emote, "__locked")) {
            locked = "Unlock with Tier 1 Sub";
        } else if (lock) {
            locked = lock(emote);
        }
        out.push_back(pick_emote_from_value(emote, "orbisk", "orbisk", std::move(code),
                                            std::move(detail), std::move(locked)));
    }
    return out;
}

json::Array global_set_lock_marking(const json::Array& emotes, const OrbiskLockRule& lock) {
    json::Array out;
    for (const json::Value& emote : emotes) {
        json::Value copy = emote;
        if (json::Object* object = copy.if_object(); object && lock && lock(emote)) {
            (*object)["__locked"] = json::Value(true);
        }
        out.push_back(std::move(copy));
    }
    return out;
}

PickEmote emoji_entry(const EmojiEntry& emoji, std::string_view platform) {
    std::string short_code = emoji.name;
    for (char& c : short_code) {
        if (c == ' ' || c == ':') {
            c = '-';
        }
    }
    PickEmote entry;
    entry.code = emoji.name;
    entry.insert = emoji.emoji;
    entry.id = emoji.emoji;
    entry.source = "emoji";
    entry.platform = std::string(platform);
    entry.glyph = emoji.emoji;
    entry.detail = ":" + to_lower(short_code) + ":";
    return entry;
}

std::string_view emoji_category_icon(std::string_view category) {
    static const std::pair<std::string_view, std::string_view> icons[] = {
        {"Food", "utensils"},        {"Flags", "flag"},        {"Nature", "leaf"},
        {"Travel", "plane"},         {"Objects", "lightbulb"}, {"Symbols", "shapes"},
        {"Activities", "volleyball"}};
    for (const auto& [name, icon] : icons) {
        if (name == category) {
            return icon;
        }
    }
    return "smile";
}

std::vector<PickerSection> emoji_sections(const EmojiList& list, std::string_view platform) {
    std::vector<PickerSection> sections;
    for (const EmojiCategory& category : list) {
        PickerSection section;
        section.key = "emoji-" + to_lower(category.name);
        section.title = category.name;
        section.icon = section_icons::Symbol{std::string(emoji_category_icon(category.name))};
        section.kind = "emoji";
        for (const EmojiEntry& emoji : category.entries) {
            section.emotes.push_back(emoji_entry(emoji, platform));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<PickEmote> all_emoji_entries(const EmojiList& list, std::string_view platform) {
    std::vector<PickEmote> entries;
    for (const EmojiCategory& category : list) {
        for (const EmojiEntry& emoji : category.entries) {
            entries.push_back(emoji_entry(emoji, platform));
        }
    }
    return entries;
}

}  // namespace tandra::chat
