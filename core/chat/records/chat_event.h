#pragma once
// One chat message or platform event with its author, content, reply, amount, flags and state,
// as the chat entry points hand it to the front end and take it back.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chat/records/chat_part.h"
#include "answers/replies/chat_platform.h"
#include "json/record_describe.h"
#include "json/record_out_of_line.h"
#include "json/value.h"

namespace tandra {

// What a chat event is (the chat bus calls it the event's kind); not the automation's narrower
// chat trigger kinds, `ChatKind`.
enum class ChatEventKind : uint8_t {
    message,
    action,
    system,
    bot,
    announcement,
    follow,
    sub,
    resub,
    gift_sub,
    support,
    redemption,
    raid,
    card,
};
template <std::same_as<ChatEventKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Kind", "message", "action", "system", "bot", "announcement",
                                 "follow", "sub", "resub", "gift_sub", "support", "redemption",
                                 "raid", "card");
}

struct ChatRoles {
    bool broadcaster = false;
    bool moderator = false;
    bool vip = false;
    bool subscriber = false;
    bool bot = false;
    bool staff = false;
    friend bool operator==(const ChatRoles&, const ChatRoles&) = default;
};
template <std::same_as<ChatRoles> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Roles", json::required("broadcaster", &Self::broadcaster),
                        json::required("moderator", &Self::moderator),
                        json::required("vip", &Self::vip),
                        json::required("subscriber", &Self::subscriber),
                        json::required("bot", &Self::bot), json::required("staff", &Self::staff));
}

struct ChatBadge {
    std::string id;
    std::string label;
    std::optional<std::string> image;
    bool rotates = false;  // the platform cycles the badge's picture
    friend bool operator==(const ChatBadge&, const ChatBadge&) = default;
};
template <std::same_as<ChatBadge> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Badge", json::required("id", &Self::id),
                        json::required("label", &Self::label),
                        json::optional("image", &Self::image),
                        json::defaulted("rotates", &Self::rotates).omit_when(json::when_false));
}

struct ChatAuthor {
    std::string id;
    std::string login;
    std::string display;
    std::optional<std::string> color;
    std::optional<std::string> avatar;
    std::optional<std::string> pronouns;
    ChatRoles roles;
    std::vector<ChatBadge> badges;
    friend bool operator==(const ChatAuthor&, const ChatAuthor&) = default;
};
template <std::same_as<ChatAuthor> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Author", json::required("id", &Self::id), json::required("login", &Self::login),
        json::required("display", &Self::display), json::optional("color", &Self::color),
        json::optional("avatar", &Self::avatar), json::optional("pronouns", &Self::pronouns),
        json::required("roles", &Self::roles), json::required("badges", &Self::badges));
}

struct ChatReplyTo {
    std::string native_id;
    std::string author;
    std::string excerpt;
    friend bool operator==(const ChatReplyTo&, const ChatReplyTo&) = default;
};
template <std::same_as<ChatReplyTo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReplyTo", json::required("native_id", &Self::native_id),
                        json::required("author", &Self::author),
                        json::required("excerpt", &Self::excerpt));
}

struct ChatAmount {
    double value = 0;  // written as null when not finite
    std::string unit;
    std::string display;
    std::optional<std::string> tier;
    std::optional<uint32_t> months;
    friend bool operator==(const ChatAmount&, const ChatAmount&) = default;
};
template <std::same_as<ChatAmount> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Amount", json::required("value", &Self::value),
                        json::required("unit", &Self::unit),
                        json::required("display", &Self::display),
                        json::optional("tier", &Self::tier),
                        json::optional("months", &Self::months));
}

struct ChatFlags {
    bool first_message = false;
    bool highlighted = false;
    bool edited = false;
    bool own = false;     // sent from this studio
    bool replay = false;  // from the history shown on joining
    friend bool operator==(const ChatFlags&, const ChatFlags&) = default;
};
template <std::same_as<ChatFlags> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Flags", json::required("first_message", &Self::first_message),
                        json::required("highlighted", &Self::highlighted),
                        json::required("edited", &Self::edited), json::required("own", &Self::own),
                        json::defaulted("replay", &Self::replay));
}

struct ChatEvent {
    uint64_t eid = 0;  // the chat bus's number for it
    ChatPlatform platform = ChatPlatform::orbisk;
    std::string channel;
    std::optional<std::string> native_id;
    int64_t ts = 0;  // milliseconds since 1970-01-01 00:00 UTC
    ChatEventKind kind = ChatEventKind::message;
    std::optional<ChatAuthor> author;
    std::vector<ChatPart> parts;
    std::string text;
    std::optional<ChatReplyTo> reply_to;
    std::optional<ChatAmount> amount;
    std::optional<std::string> title;
    std::optional<std::string> art;
    std::optional<std::string> accent;
    ChatFlags flags;
    ChatState state;
    json::Value meta;  // the platform's own fields, kept as they came
    friend bool operator==(const ChatEvent&, const ChatEvent&) = default;
};
template <std::same_as<ChatEvent> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "ChatEvent", json::required("eid", &Self::eid), json::required("platform", &Self::platform),
        json::required("channel", &Self::channel), json::optional("native_id", &Self::native_id),
        json::required("ts", &Self::ts), json::required("kind", &Self::kind),
        json::optional("author", &Self::author), json::required("parts", &Self::parts),
        json::required("text", &Self::text), json::optional("reply_to", &Self::reply_to),
        json::optional("amount", &Self::amount), json::optional("title", &Self::title),
        json::optional("art", &Self::art), json::optional("accent", &Self::accent),
        json::required("flags", &Self::flags), json::required("state", &Self::state),
        json::required("meta", &Self::meta))
        .with_options(never_by_position);
}

}  // namespace tandra

TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::ChatEvent)
