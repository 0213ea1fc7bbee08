#include "chat/picker/picker_sections.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/picker/picker_entries.h"
#include "chat/picker/picker_groups.h"
#include "chat/picker/picker_looks.h"

namespace tandra::chat {

namespace {

using section_icons::Image;
using section_icons::Initial;
using section_icons::Mark;
using section_icons::Service;
using section_icons::Symbol;

const json::Value& member_or_null(const json::Value& object, std::string_view name) {
    static const json::Value null;
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    return found != nullptr ? *found : null;
}

bool in_group(const json::Value& collection, std::string_view group) {
    return member_text(collection, "group") == group;
}

template <typename Reader, typename... Args>
std::vector<PickEmote> read_with(const Reader& reader, Args&&... args) {
    return reader ? reader(std::forward<Args>(args)...) : std::vector<PickEmote>{};
}

void append_service_sections(std::vector<PickerSection>& out, std::string_view platform,
                             const std::vector<json::Value>& collections,
                             const PickerEmoteReaders& readers) {
    if (readers.service_sections) {
        for (PickerSection& section : readers.service_sections(platform, collections)) {
            out.push_back(std::move(section));
        }
    }
}

std::optional<std::string> kind_accent(std::string_view kind) {
    if (kind == "raid") {
        return "#F59E0B";
    }
    if (kind == "global") {
        return "#FBBF24";
    }
    return std::nullopt;
}

std::vector<PickerSection> kick_sections(const std::vector<json::Value>& collections,
                                         const PickerEmoteReaders& readers) {
    std::vector<PickerSection> out;
    const std::pair<std::string_view, std::string_view> groups[] = {
        {"kick-channel", "channel"}, {"kick-global", "global"}, {"kick-emoji", "emoji"}};
    for (const auto& [group, kind] : groups) {
        for (const json::Value& collection : collections) {
            if (!in_group(collection, group)) {
                continue;
            }
            const json::Value& own_flag = member_or_null(collection, "own");
            const bool own = own_flag.if_bool() == nullptr || *own_flag.if_bool();
            std::vector<PickEmote> emotes =
                read_with(readers.kick, member_or_null(collection, "emotes"), own, kind);
            if (emotes.empty()) {
                continue;
            }
            std::string title = kind == "global"    ? "Global"
                                : kind == "channel" ? member_text(collection, "channel")
                                                    : "Emojis";
            SectionIcon icon = Mark{"kick"};
            if (kind == "channel") {
                const std::string avatar = member_text(collection, "avatar");
                icon = avatar.empty() ? SectionIcon(Initial{name_initial(title)})
                                      : SectionIcon(Image{avatar});
            } else if (kind == "emoji") {
                const std::vector<std::string>& urls = emotes.front().urls;
                icon = urls.empty() ? SectionIcon(Symbol{"smile"})
                                    : SectionIcon(Image{urls.size() > 1 ? urls[1] : urls[0]});
            }
            out.push_back(new_emote_section(std::string(kind), std::move(title), std::move(icon),
                                            std::string(kind), std::move(emotes)));
        }
    }
    append_service_sections(out, "kick", collections, readers);
    return out;
}

TwitchOwnerMap read_owner_map(const json::Value& owners) {
    TwitchOwnerMap map;
    if (const json::Object* object = owners.if_object()) {
        for (const auto& [id, owner] : *object) {
            const std::string avatar = member_text(owner, "avatar");
            map.emplace_back(id, TwitchOwner{member_text(owner, "name"),
                                             avatar.empty() ? std::nullopt : std::optional(avatar)});
        }
    }
    return map;
}

const TwitchOwner* find_owner(const TwitchOwnerMap& owners, const std::string& id) {
    for (const auto& [key, owner] : owners) {
        if (key == id) {
            return &owner;
        }
    }
    return nullptr;
}

std::string twitch_detail(std::string_view kind) {
    if (kind == "globals" || kind == "smilies" || kind.empty()) {
        return "Twitch · global";
    }
    if (kind == "follower") {
        return "Twitch · follower";
    }
    if (kind == "bitstier") {
        return "Twitch · Bits reward";
    }
    if (kind == "subscriptions") {
        return "Twitch · subscriber";
    }
    return "Twitch";
}

std::vector<PickerSection> twitch_sections(const std::vector<json::Value>& collections,
                                           const PickerEmoteReaders& readers) {
    std::vector<PickerSection> out;
    std::set<std::string> used;
    const auto first = [&](std::string_view group) -> const json::Value* {
        for (const json::Value& collection : collections) {
            if (in_group(collection, group)) {
                return &collection;
            }
        }
        return nullptr;
    };
    const json::Value* user = first("twitch-user");
    const json::Value* channel = first("twitch-channel");
    const json::Value* globals = first("twitch-global");
    std::string me;
    TwitchOwnerMap owners;
    std::optional<std::set<std::string>> own_ids;
    if (user != nullptr) {
        me = member_text(*user, "me");
        owners = read_owner_map(member_or_null(*user, "owners"));
        own_ids.emplace();
        if (const json::Array* emotes = member_or_null(*user, "emotes").if_array()) {
            for (const json::Value& emote : *emotes) {
                own_ids->insert(member_text(emote, "id"));
            }
        }
    }
    if (channel != nullptr) {
        const TwitchOwner* mine = find_owner(owners, me);
        const std::string avatar = mine != nullptr && mine->avatar && !mine->avatar->empty()
                                       ? *mine->avatar
                                       : member_text(*channel, "avatar");
        const std::string name = member_text(*channel, "channel");
        std::vector<PickEmote> emotes = read_with(
            readers.twitch_channel, member_or_null(*channel, "emotes"), own_ids, name);
        if (!emotes.empty()) {
            for (const PickEmote& emote : emotes) {
                used.insert(emote.id);
            }
            SectionIcon icon = avatar.empty() ? SectionIcon(Initial{name_initial(name)})
                                              : SectionIcon(Image{avatar});
            out.push_back(new_emote_section("channel", name.empty() ? "Your channel" : name,
                                            std::move(icon), "channel", std::move(emotes)));
        }
    }
    if (user == nullptr) {
        if (globals != nullptr) {
            std::vector<PickEmote> emotes =
                read_with(readers.twitch_global, member_or_null(*globals, "emotes"));
            if (!emotes.empty()) {
                out.push_back(new_emote_section("global", "Twitch", Mark{"twitch"}, "global",
                                                std::move(emotes)));
            }
        }
        append_service_sections(out, "twitch", collections, readers);
        return out;
    }
    std::vector<PickEmote> global;
    std::vector<std::pair<std::string, std::vector<PickEmote>>> groups;
    if (const json::Array* emotes = member_or_null(*user, "emotes").if_array()) {
        for (const json::Value& object : *emotes) {
            const std::string id = member_text(object, "id");
            if (used.contains(id)) {
                continue;
            }
            const std::string owner = member_text(object, "owner_id");
            const std::string kind = member_text(object, "kind");
            PickEmote emote = emote_from_json(object, "twitch", "twitch",
                                              member_text(object, "code"), twitch_detail(kind),
                                              std::nullopt);
            if (owner == "twitch" || owner == "0" || owner.empty() || kind == "globals" ||
                kind == "smilies") {
                global.push_back(std::move(emote));
            } else {
                auto group = std::find_if(groups.begin(), groups.end(),
                                          [&](const auto& g) { return g.first == owner; });
                if (group == groups.end()) {
                    groups.emplace_back(owner, std::vector<PickEmote>{});
                    group = std::prev(groups.end());
                }
                group->second.push_back(std::move(emote));
            }
            used.insert(id);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        return to_lower(twitch_owner_title(owners, a.first)) <
               to_lower(twitch_owner_title(owners, b.first));
    });
    for (auto& [owner_id, emotes] : groups) {
        const std::string title = twitch_owner_title(owners, owner_id);
        const TwitchOwner* owner = find_owner(owners, owner_id);
        SectionIcon icon = owner != nullptr && owner->avatar && !owner->avatar->empty()
                               ? SectionIcon(Image{*owner->avatar})
                               : SectionIcon(Initial{name_initial(title)});
        const bool followers = std::all_of(emotes.begin(), emotes.end(), [](const PickEmote& e) {
            return e.detail == "Twitch · follower";
        });
        out.push_back(new_emote_section("owner-" + owner_id, title, std::move(icon),
                                        followers ? "follower" : "subscription",
                                        std::move(emotes)));
    }
    if (globals != nullptr) {
        if (const json::Array* emotes = member_or_null(*globals, "emotes").if_array()) {
            for (const json::Value& object : *emotes) {
                const std::string id = member_text(object, "id");
                if (used.insert(id).second) {
                    global.push_back(emote_from_json(object, "twitch", "twitch",
                                                     member_text(object, "code"),
                                                     "Twitch · global", std::nullopt));
                }
            }
        }
    }
    if (!global.empty()) {
        out.push_back(
            new_emote_section("global", "Twitch", Mark{"twitch"}, "global", std::move(global)));
    }
    append_service_sections(out, "twitch", collections, readers);
    return out;
}

void section_from_orbisk_set(std::set<std::string>& used, const json::Value& set,
                             const std::string& title, std::string_view kind,
                             std::vector<PickerSection>& out, const PickerEmoteReaders& readers) {
    std::string identity = member_text(set, "id");
    if (identity.empty()) {
        identity = member_text(set, "slug");
    }
    if (!used.insert(identity).second) {
        return;
    }
    std::vector<PickEmote> emotes =
        read_with(readers.orbisk_set, set, member_or_null(set, "emotes"), title);
    if (emotes.empty()) {
        return;
    }
    std::string picture = member_text(set, "ownerAvatarUrl");
    if (picture.empty()) {
        picture = member_text(set, "previewUrl");
    }
    SectionIcon icon = kind == "raid"     ? SectionIcon(Symbol{"swords"})
                       : kind == "global" ? SectionIcon(Symbol{"globe"})
                       : !picture.empty() ? SectionIcon(Image{picture})
                                          : SectionIcon(Initial{name_initial(title)});
    PickerSection section =
        new_emote_section("orbisk-" + identity, title, std::move(icon), std::string(kind),
                          std::move(emotes));
    if (kind == "channel" || kind == "subscription") {
        section.accent =
            normalise_hex_colour(member_text(set, "ownerAccentColor")).value_or("#D4AF37");
    } else {
        section.accent = kind_accent(kind);
    }
    if (section.locked) {
        section.note = section.emotes.front().locked;
    }
    out.push_back(std::move(section));
}

std::string owner_title(const json::Value& set) {
    std::string title = member_text(set, "ownerDisplayName");
    return title.empty() ? member_text(set, "displayName") : title;
}

std::vector<PickerSection> orbisk_sections(const std::vector<json::Value>& collections,
                                           const PickerEmoteReaders& readers) {
    std::vector<PickerSection> out;
    std::vector<const json::Value*> sets;
    for (const json::Value& collection : collections) {
        if (in_group(collection, "orbisk")) {
            sets.push_back(&collection);
        }
    }
    std::set<std::string> used;
    const std::string me = sets.empty() ? "" : to_lower(member_text(*sets.front(), "me"));
    const auto type_of = [](const json::Value* set) { return member_text(*set, "type"); };
    std::vector<const json::Value*> global;
    for (const json::Value* set : sets) {
        if (type_of(set) == "global" && !is_raid_set(*set)) {
            global.push_back(set);
        }
    }
    if (!global.empty()) {
        json::Value merged = *global.front();
        json::Array emotes;
        for (const json::Value* set : global) {
            if (const json::Array* own = member_or_null(*set, "emotes").if_array()) {
                // Each set's own access decides its emotes' locks before they are merged.
                json::Array marked = global_set_lock_marking(
                    *own, [set](const json::Value& emote) { return set_lock_note(*set, emote); });
                emotes.insert(emotes.end(), std::make_move_iterator(marked.begin()),
                              std::make_move_iterator(marked.end()));
            }
        }
        (*merged.if_object())["id"] = "global";
        (*merged.if_object())["emotes"] = std::move(emotes);
        section_from_orbisk_set(used, merged, "Global Emotes", "global", out, readers);
    }
    if (!me.empty()) {
        for (const json::Value* set : sets) {
            if (type_of(set) == "channel" &&
                (to_lower(member_text(*set, "ownerUsername")) == me ||
                 to_lower(member_text(*set, "slug")) == "channel-" + me)) {
                section_from_orbisk_set(used, *set, owner_title(*set), "channel", out, readers);
                break;
            }
        }
    }
    const auto sorted = [&](bool (*which)(const json::Value&)) {
        std::vector<const json::Value*> chosen;
        for (const json::Value* set : sets) {
            if (which(*set)) {
                chosen.push_back(set);
            }
        }
        std::stable_sort(chosen.begin(), chosen.end(), [](const json::Value* a, const json::Value* b) {
            return orbisk_set_sort_key(*a) < orbisk_set_sort_key(*b);
        });
        return chosen;
    };
    for (const json::Value* set : sorted(is_owned_channel_set)) {
        section_from_orbisk_set(used, *set, owner_title(*set), "channel", out, readers);
    }
    for (const json::Value* set : sorted(is_locked_channel_set)) {
        section_from_orbisk_set(used, *set, owner_title(*set), "subscription", out, readers);
    }
    for (const json::Value* set : sets) {
        const std::string type = type_of(set);
        if (type != "channel" && type != "global" && !is_raid_set(*set)) {
            section_from_orbisk_set(used, *set, member_text(*set, "displayName"), "collection",
                                    out, readers);
        }
    }
    for (const json::Value* set : sets) {
        if (is_raid_set(*set)) {
            std::string title = member_text(*set, "displayName");
            section_from_orbisk_set(used, *set, title.empty() ? "Raid Emotes" : title, "raid", out,
                                    readers);
        }
    }
    PickerSection emoji =
        new_emote_section("emoji", "Emoji", Symbol{"smile"}, "emoji",
                          readers.emoji_emotes ? readers.emoji_emotes("orbisk")
                                               : std::vector<PickEmote>{});
    emoji.accent = "#7DD3FC";
    out.push_back(std::move(emoji));
    for (const json::Value& collection : collections) {
        if (!in_group(collection, "orbisk-7tv")) {
            continue;
        }
        std::vector<PickEmote> emotes =
            read_with(readers.orbisk_7tv, member_or_null(collection, "emotes"));
        if (!emotes.empty()) {
            PickerSection seventv = new_emote_section("seventv", "7TV", Service{"7tv"},
                                                      "thirdparty", std::move(emotes));
            seventv.accent = "#29B6F6";
            out.push_back(std::move(seventv));
        }
    }
    return out;
}

}  // namespace

std::string twitch_owner_title(const TwitchOwnerMap& owners, const std::string& owner_id) {
    const TwitchOwner* owner = find_owner(owners, owner_id);
    return owner != nullptr && !owner->name.empty() ? owner->name : "Unlocked";
}

bool is_owned_channel_set(const json::Value& set) {
    const json::Value& owns = member_or_null(set, "viewerOwnsSet");
    return member_text(set, "type") == "channel" && owns.if_bool() != nullptr && *owns.if_bool();
}

bool is_locked_channel_set(const json::Value& set) {
    return member_text(set, "type") == "channel" && !is_owned_channel_set(set);
}

std::string orbisk_set_sort_key(const json::Value& set) { return to_lower(owner_title(set)); }

bool is_raid_set(const json::Value& set) {
    return member_text(set, "slug") == "orbisk-raid" || member_text(set, "id") == "fallback-raid" ||
           to_lower(member_text(set, "displayName")).find("raid emotes") != std::string::npos;
}

std::optional<std::string> normalise_hex_colour(std::string_view text) {
    std::string_view value = trim_white_space(text);
    if (value.starts_with('#')) {
        value.remove_prefix(1);
    }
    if (value.size() != 6 || !std::all_of(value.begin(), value.end(), [](char c) {
            return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        })) {
        return std::nullopt;
    }
    std::string colour = "#";
    for (const char c : value) {
        colour += static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    return colour;
}

std::vector<PickerSection> build_picker_sections(std::string_view platform,
                                                 const std::vector<json::Value>& collections,
                                                 const PickerEmoteReaders& readers) {
    if (platform == "kick") {
        return kick_sections(collections, readers);
    }
    if (platform == "twitch") {
        return twitch_sections(collections, readers);
    }
    if (platform == "orbisk") {
        return orbisk_sections(collections, readers);
    }
    std::vector<PickerSection> out;
    if (platform == "youtube") {
        if (readers.emoji_sections) {
            out = readers.emoji_sections("youtube");
        }
        append_service_sections(out, "youtube", collections, readers);
    } else if (platform == "owncast") {
        for (const json::Value& collection : collections) {
            if (!in_group(collection, "owncast")) {
                continue;
            }
            std::vector<PickEmote> emotes =
                read_with(readers.owncast, member_or_null(collection, "emotes"));
            if (!emotes.empty()) {
                out.push_back(new_emote_section("owncast", "Owncast", Mark{"owncast"}, "global",
                                                std::move(emotes)));
            }
        }
    }
    return out;
}

}  // namespace tandra::chat
