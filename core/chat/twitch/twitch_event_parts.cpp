#include "chat/twitch/twitch_event_parts.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/readers/chat_readers.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

const std::string* text_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    return member != nullptr ? member->if_string() : nullptr;
}

std::string member_name(std::string_view prefix, std::string_view suffix) {
    return prefix == "user" ? "user_" + std::string(suffix)
                            : std::string(prefix) + "_user_" + std::string(suffix);
}

std::optional<int64_t> read_time(std::string_view text) {
    return parse_chat_time(text);
}

}  // namespace

void read_twitch_badges(const json::Value& answer, TwitchBadgeMap& map) {
    const json::Value* data = answer.find("data");
    if (data == nullptr || data->if_array() == nullptr) {
        return;
    }
    for (const json::Value& set : *data->if_array()) {
        const std::string* set_id = text_member(set, "set_id");
        const json::Value* versions = set.find("versions");
        if (set_id == nullptr || versions == nullptr || versions->if_array() == nullptr) {
            continue;
        }
        for (const json::Value& version : *versions->if_array()) {
            const std::string* id = text_member(version, "id");
            if (id == nullptr) {
                continue;
            }
            const std::string* title = text_member(version, "title");
            const std::string* image = text_member(version, "image_url_2x");
            map[{*set_id, *id}] =
                TwitchBadgeArt{title != nullptr ? *title : *set_id, image != nullptr ? *image : ""};
        }
    }
}

std::vector<ChatBadge> twitch_badges_from(const json::Value* badges, const TwitchBadgeMap& map) {
    std::vector<ChatBadge> out;
    if (badges == nullptr || badges->if_array() == nullptr) {
        return out;
    }
    for (const json::Value& badge : *badges->if_array()) {
        const std::string* set_id = text_member(badge, "set_id");
        if (set_id == nullptr) {
            continue;
        }
        const std::string* id = text_member(badge, "id");
        ChatBadge made;
        made.id = *set_id;
        made.label = *set_id;
        if (auto art = map.find({*set_id, id != nullptr ? *id : ""}); art != map.end()) {
            made.label = art->second.title;
            if (!art->second.image.empty()) {
                made.image = art->second.image;
            }
        }
        out.push_back(std::move(made));
    }
    return out;
}

ChatEvent twitch_event_skeleton(const TwitchEventContext& context, ChatEventKind kind,
                                std::optional<std::string_view> prefix) {
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.channel = context.channel;
    if (!context.message_id.empty()) {
        event.native_id = context.message_id;
    }
    event.kind = kind;
    event.ts = read_time(context.timestamp).value_or(now_ms());
    if (!prefix) {
        return event;
    }
    const json::Value& payload = context.payload;
    const auto text_or_empty = [&](const std::string& name) {
        const std::string* text = text_member(payload, name);
        return text != nullptr ? *text : std::string();
    };
    ChatAuthor author;
    author.id = text_or_empty(member_name(*prefix, "id"));
    author.login = text_or_empty(member_name(*prefix, "login"));
    const std::string display = text_or_empty(member_name(*prefix, "name"));
    author.display = display.empty() ? author.login : display;
    static const TwitchBadgeMap no_badges;
    author.badges = twitch_badges_from(payload.find("badges"),
                                       context.badges != nullptr ? *context.badges : no_badges);
    if (const std::string* colour = text_member(payload, "color"); colour && !colour->empty()) {
        author.color = *colour;
    }
    author.roles.broadcaster = !author.id.empty() && author.id == context.broadcaster_id;
    for (const ChatBadge& badge : author.badges) {
        const std::string& set = badge.id;
        author.roles.broadcaster |= set == "broadcaster";
        author.roles.moderator |= set == "moderator";
        author.roles.vip |= set == "vip";
        author.roles.subscriber |= set == "subscriber" || set == "founder";
        author.roles.staff |= set == "staff" || set == "admin" || set == "global_mod";
    }
    event.author = std::move(author);
    return event;
}

std::string twitch_event_user_name(const json::Value& payload, std::string_view prefix) {
    for (const char* suffix : {"_user_name", "_user_login"}) {
        const std::string* text = text_member(payload, std::string(prefix) + suffix);
        if (text != nullptr && !text->empty()) {
            return *text;
        }
    }
    return {};
}

int64_t twitch_event_time(const json::Value& payload, std::string_view timestamp) {
    if (const std::string* started = text_member(payload, "started_at")) {
        if (auto ms = read_time(*started)) {
            return *ms;
        }
    }
    return read_time(timestamp).value_or(now_ms());
}

std::string twitch_goal_title(std::string_view goal_type) {
    std::string title(goal_type);
    for (char& c : title) {
        if (c == '_') {
            c = ' ';
        }
    }
    return title + " goal";
}

std::optional<std::string> twitch_tier_name(std::optional<std::string> tier) {
    if (tier == "1000") return "Tier 1";
    if (tier == "2000") return "Tier 2";
    if (tier == "3000") return "Tier 3";
    return tier;
}

ChatAuthor anonymous_twitch_author() {
    ChatAuthor author;
    author.display = "Anonymous";
    return author;
}

ChatEvent merge_event_meta(ChatEvent event, const json::Value& extra) {
    const json::Object* members = extra.if_object();
    json::Object* meta = event.meta.if_object();
    if (members != nullptr && meta != nullptr) {
        for (const auto& [name, value] : *members) {
            (*meta)[name] = value;
        }
    }
    return event;
}

bool same_text_ignoring_case(std::string_view a, std::string b) {
    return equal_ignoring_ascii_case(a, b);
}

uint32_t service_badge_rank(const ServiceBadge& badge) {
    if (badge.order && *badge.order < 5) {
        return *badge.order;
    }
    const std::string& key = badge.key;
    if (key == "broadcaster") return 10;
    if (key == "moderator" || key == "mod") return 11;
    if (key == "subscriber") return 12;
    if (key == "team" || key.starts_with("team-")) return 90;
    return 50;
}

}  // namespace tandra::chat
