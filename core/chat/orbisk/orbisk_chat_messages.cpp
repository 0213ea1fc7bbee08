#include "chat/orbisk/orbisk_chat_messages.h"

#include <cmath>

#include "base/unicode.h"
#include "chat/message_effects.h"
#include "chat/orbisk/orbisk_author_badges.h"
#include "chat/orbisk/orbisk_stream_events.h"
#include "chat/orbisk/orbisk_text_parts.h"
#include "chat/text/chat_time.h"
#include "chat/workers/json_members.h"

namespace tandra::chat {

namespace {

using MaybeText = std::optional<std::string>;

bool flag_set(const json::Value& payload, std::string_view name) {
    const json::Value* member = payload.find(name);
    return member != nullptr && member->if_bool() != nullptr && *member->if_bool();
}

bool ascii_same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

MaybeText first_text(const json::Value& value, std::initializer_list<std::string_view> pointers) {
    for (std::string_view pointer : pointers) {
        const json::Value* found = pointer.starts_with('/') ? at_json_pointer(value, pointer)
                                                            : value.find(pointer);
        const std::string* text = found != nullptr ? found->if_string() : nullptr;
        if (text != nullptr && !text->empty()) {
            return *text;
        }
    }
    return std::nullopt;
}

std::optional<int64_t> record_time(const json::Value& payload) {
    for (const char* name : {"timestamp", "createdAt"}) {
        const json::Value* member = payload.find(name);
        if (auto ts = member != nullptr ? time_value_to_unix_ms(*member) : std::nullopt) {
            return ts;
        }
    }
    return std::nullopt;
}

ChatRoles orbisk_roles(const json::Value& payload) {
    std::vector<std::string> roles;
    for (const json::Value& role : array_at(payload, "userRoles")) {
        if (const std::string* text = role.if_string()) {
            roles.push_back(*text);
        }
    }
    const auto has = [&](std::string_view word) {
        return std::ranges::any_of(roles, [&](const std::string& r) { return ascii_same(r, word); });
    };
    ChatRoles out;
    out.broadcaster = has("owner") || has("broadcaster") ||
                      json_text_member(payload, "role") == std::optional<std::string>("owner");
    out.moderator = flag_set(payload, "isModerator") || has("moderator");
    out.vip = flag_set(payload, "isVip") || has("vip");
    out.subscriber = flag_set(payload, "isSubscriber") || has("subscriber");
    out.bot = flag_set(payload, "isBot") || has("bot");
    out.staff = has("staff") || has("admin");
    return out;
}

ChatAuthor message_author(const json::Value& payload) {
    ChatAuthor author;
    author.id = json_text_member(payload, "userId").value_or("");
    author.login = json_text_member(payload, "username").value_or("");
    author.display = json_text_member(payload, "displayName").value_or(author.login);
    author.color = json_text_member(payload, "accentColor").value_or(std::string(orbisk_default_accent));
    author.avatar = json_text_member(payload, "avatarUrl");
    author.pronouns = json_text_member(payload, "pronouns");
    author.roles = orbisk_roles(payload);
    author.badges = read_orbisk_author_badges(payload);
    return author;
}

// The source of an announcement: its own object, the metadata's, or an empty one when the
// record's variant says so.
std::optional<json::Value> announcement_source(const json::Value& payload) {
    for (const char* pointer : {"/announcement", "/metadata/announcement"}) {
        const json::Value* found = at_json_pointer(payload, pointer);
        if (found != nullptr && found->is_object()) {
            return *found;
        }
    }
    const json::Value* variant = payload.find("variant");
    if (variant == nullptr) {
        variant = at_json_pointer(payload, "/metadata/variant");
    }
    if (variant != nullptr && variant->if_string() != nullptr &&
        *variant->if_string() == "announcement") {
        return json::Value(json::Object{});
    }
    return std::nullopt;
}

std::string card_title(std::string_view type) {
    if (type == "clip") return "Clip";
    if (type == "sound-send") return "Sound";
    if (type == "sticker-send" || type == "emote-sticker-send") return "Sticker";
    if (type == "poll-result") return "Poll ended";
    if (type == "prediction-result") return "Prediction ended";
    if (type == "giveaway-result") return "Giveaway";
    return "Card";
}

void dress_sent_card(ChatEvent& event, std::string_view type, const json::Value& card) {
    const json::Value* p = card.find("payload");
    if (p == nullptr || !p->is_object()) {
        return;
    }
    const std::string sender = first_text(*p, {"senderDisplayName", "/sender/displayName",
                                               "senderUsername", "/sender/username"})
                                   .value_or("Someone");
    const MaybeText item = first_text(*p, {"soundName", "stickerName", "emoteCode"});
    event.title = sender + " sent" + (item ? " " + *item : std::string());
    if (type != "sound-send") {
        event.art = first_text(*p, {"thumbnailUrl", "emoteUrl"});
    }
    // A present "zarnsCost" decides, even when it is no number.
    const char* cost_key = p->find("zarnsCost") != nullptr ? "zarnsCost" : "amount";
    const std::optional<double> value = number_member(*p, cost_key);
    if (value && *value > 0) {
        ChatAmount amount;
        amount.unit = "zarns";
        amount.display = count_text(std::trunc(*value)) + "Z";
        amount.value = *value;
        event.amount = std::move(amount);
    }
}

ChatEvent zarns_reward(std::string_view channel, const json::Value& payload, const json::Value& p,
                       const json::Value& card, const OrbiskEmoteCatalog& catalog) {
    ChatEvent event = new_chat_event(ChatPlatform::orbisk, channel, ChatEventKind::support);
    event.native_id = json_text_member(payload, "id").or_else([&] { return json_text_member(p, "id"); });
    if (auto ts = record_time(payload)) {
        event.ts = *ts;
    }
    ChatAuthor author;
    author.id = json_text_member(p, "userId").value_or("");
    author.login = json_text_member(p, "username").value_or("");
    author.display = json_text_member(p, "displayName").value_or(author.login);
    author.avatar = json_text_member(p, "avatarUrl");
    event.author = std::move(author);
    double cost = 0;
    if (p.find("cost") != nullptr) {
        cost = number_member(p, "cost").value_or(0);
    } else {
        cost = number_member(p, "amount").value_or(0);
    }
    ChatAmount amount;
    amount.unit = "zarns";
    amount.display = count_text(cost) + " Zarns";
    amount.value = cost;
    event.amount = std::move(amount);
    event.title = json_text_member(p, "itemName");
    event.art = json_text_member(p, "itemIconUrl");
    event.accent = json_text_member(p, "cardColor");
    event.text = json_text_member(p, "message").value_or("");
    if (!event.text.empty()) {
        event.parts = orbisk_text_parts(event.text, catalog);
    }
    event.meta = json::Value(json::Object{{"card", card}, {"celebrationType", "custom_redemption"}});
    return event;
}

}  // namespace

std::optional<ChatEvent> orbisk_message_to_chat_event(std::string_view channel,
                                                      std::string_view name,
                                                      const json::Value& payload,
                                                      OrbiskEmoteCatalog& catalog) {
    static const json::Value empty_object = json::Value(json::Object{});
    const json::Value& record = payload.is_object() ? payload : empty_object;
    const json::Value* card = record.find("card");
    const std::string* card_type = nullptr;
    if (card != nullptr && card->is_object()) {
        const json::Value* type = card->find("type");
        card_type = type != nullptr ? type->if_string() : nullptr;
    }
    if (card_type != nullptr) {
        const std::string& type = *card_type;
        if (type == "stream-health" || type == "gift-celebration" ||
            type == "points-celebration" || type == "subscription-celebration") {
            return std::nullopt;
        }
        if (type == "zarns-celebration") {
            const json::Value* p = card->find("payload");
            const json::Value* celebration = p != nullptr ? p->find("celebrationType") : nullptr;
            if (p == nullptr || !p->is_object() || celebration == nullptr ||
                celebration->if_string() == nullptr ||
                *celebration->if_string() != "custom_redemption" ||
                !json_text_member(*p, "itemName")) {
                return std::nullopt;
            }
            return zarns_reward(channel, record, *p, *card, catalog);
        }
    }
    if (const json::Value* raid = record.find("raidAnnouncement"); raid != nullptr && raid->is_object()) {
        return std::nullopt;
    }
    const std::optional<json::Value> announcement = announcement_source(record);
    ChatEventKind kind = ChatEventKind::message;
    if (card_type != nullptr) {
        kind = ChatEventKind::card;
    } else if (announcement) {
        kind = ChatEventKind::announcement;
    } else if (name == "systemMessage" || flag_set(record, "isSystem")) {
        kind = ChatEventKind::system;
    } else if (name == "eventMessage" || name == "botResponse" || flag_set(record, "isBot")) {
        kind = ChatEventKind::bot;
    }
    ChatEvent event = new_chat_event(ChatPlatform::orbisk, channel, kind);
    event.native_id = json_text_member(record, "id");
    if (auto ts = record_time(record)) {
        event.ts = *ts;
    }
    event.text = json_text_member(record, "message").value_or("");
    resolve_unknown_orbisk_emotes(event.text, catalog);
    event.parts = orbisk_text_parts(event.text, catalog);
    if (kind == ChatEventKind::message || kind == ChatEventKind::bot ||
        kind == ChatEventKind::announcement) {
        event.author = message_author(record);
    }
    if (const json::Value* reply = record.find("replyTo"); reply != nullptr && reply->is_object()) {
        event.reply_to = ChatReplyTo{json_text_member(*reply, "messageId").value_or(""),
                                     json_text_member(*reply, "username").value_or(""),
                                     json_text_member(*reply, "snippet").value_or("")};
    }
    if (announcement) {
        event.accent = json_text_member(*announcement, "color")
                           .or_else([&] { return json_text_member(record, "accentColor"); })
                           .value_or(std::string(orbisk_default_accent));
        event.title = "Announcement";
        const MaybeText sender = json_text_member(*announcement, "senderDisplayName")
                                     .or_else([&] { return json_text_member(record, "displayName"); })
                                     .or_else([&] { return json_text_member(record, "username"); });
        const MaybeText role = json_text_member(*announcement, "senderRole");
        set_meta_field(event, "announcement",
                       json::Value(json::Object{
                           {"role", role ? json::Value(*role) : json::Value()},
                           {"sender", sender ? json::Value(*sender) : json::Value()},
                           {"tone", json_text_member(*announcement, "tone").value_or("channel")},
                       }));
    }
    if (card != nullptr) {
        const std::string type = card_type != nullptr ? *card_type : "card";
        event.title = card_title(type);
        event.meta = json::Value(json::Object{{"card", *card}});
        if (type == "sound-send" || type == "sticker-send" || type == "emote-sticker-send") {
            dress_sent_card(event, type, *card);
        }
    }
    const json::Value* effect = record.find("effect");
    if (effect != nullptr && !effect->is_null()) {
        event.flags.highlighted = true;
    }
    if (auto bundle = effect_meta_value(json_text_member(record, "effect"),
                                        json_text_member(record, "effectColor"))) {
        set_meta_field(event, "effect", std::move(*bundle));
    }
    if (const json::Value* shared = record.find("sharedChat"); shared != nullptr && shared->is_object()) {
        const MaybeText source = json_text_member(*shared, "sourceChannelUsername");
        if (source && !trim_white_space(*source).empty() && !ascii_same(*source, channel)) {
            const MaybeText accent = json_text_member(*shared, "sourceAccentColor");
            set_meta_field(event, "shared_from",
                           json::Value(json::Object{
                               {"accent", accent ? json::Value(*accent) : json::Value()},
                               {"channel", *source}}));
        }
    }
    return event;
}

}  // namespace tandra::chat
