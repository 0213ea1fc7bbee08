#pragma once
// A chat message or platform event as the core reads it back from JSON (parsed, or as a
// request's text), with the records it carries, and a message pinned on the streaming service.
// No member but a badge's `rotates` and the flags' `replay` has a default, so an array must give
// every element up to the last, optional ones as null.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ffi/replies/chat_platform.h"
#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// The message an event answers.
struct ReplyTo {
    std::string native_id;  // the answered message's id on its platform
    std::string author;
    std::string excerpt;  // the beginning of its text, shown above the answer

    friend bool operator==(const ReplyTo&, const ReplyTo&) = default;
};

template <std::same_as<ReplyTo> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReplyTo", json::required("native_id", &Self::native_id),
                        json::required("author", &Self::author),
                        json::required("excerpt", &Self::excerpt));
}

struct ChatFlags {
    bool first_message = false;
    bool highlighted = false;
    bool edited = false;
    bool own = false;
    bool replay = false;  // injected by a chat replay rather than received live

    friend bool operator==(const ChatFlags&, const ChatFlags&) = default;
};

template <std::same_as<ChatFlags> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Flags", json::required("first_message", &Self::first_message),
                        json::required("highlighted", &Self::highlighted),
                        json::required("edited", &Self::edited), json::required("own", &Self::own),
                        json::defaulted("replay", &Self::replay));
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
    bool rotates = false;

    friend bool operator==(const ChatBadge&, const ChatBadge&) = default;
};

template <std::same_as<ChatBadge> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Badge", json::required("id", &Self::id), json::required("label", &Self::label),
        json::optional("image", &Self::image), json::defaulted("rotates", &Self::rotates));
}

// Who sent a message.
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

// Money or units attached to an event (a tip, a subscription); read as given, no range test.
struct ChatAmount {
    double value = 0;
    std::string unit;
    std::string display;  // the amount as shown
    std::optional<std::string> tier;
    std::optional<uint32_t> months;

    friend bool operator==(const ChatAmount&, const ChatAmount&) = default;
};

template <std::same_as<ChatAmount> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Amount", json::required("value", &Self::value), json::required("unit", &Self::unit),
        json::required("display", &Self::display), json::optional("tier", &Self::tier),
        json::optional("months", &Self::months));
}

// A message pinned in a channel.
struct PinnedMessage {
    std::string native_id;
    std::string author;
    std::string text;
    std::string pinned_by;
    int64_t expires_at = 0;

    friend bool operator==(const PinnedMessage&, const PinnedMessage&) = default;
};

template <std::same_as<PinnedMessage> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Pinned", json::required("native_id", &Self::native_id),
                        json::required("author", &Self::author),
                        json::required("text", &Self::text),
                        json::required("pinned_by", &Self::pinned_by),
                        json::required("expires_at", &Self::expires_at));
}

enum class ChatKind : uint8_t {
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

template <std::same_as<ChatKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Kind", "message", "action", "system", "bot", "announcement",
                                 "follow", "sub", "resub", "gift_sub", "support", "redemption",
                                 "raid", "card");
}

// Whether a message still stands or was deleted (and by whom, when known).
namespace chat_states {
struct Live {
    friend bool operator==(const Live&, const Live&) = default;
};
struct Deleted {
    std::optional<std::string> by;
    friend bool operator==(const Deleted&, const Deleted&) = default;
};
template <std::same_as<Deleted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("by", &Self::by));
}
}  // namespace chat_states

using ChatState = std::variant<chat_states::Live, chat_states::Deleted>;

namespace chat_states {
template <std::same_as<ChatState> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("State", "t", json::unit_variant<Live>("live", "Live"),
                                         json::struct_variant<Deleted>("deleted", "Deleted"));
}
}  // namespace chat_states

// One piece of a message's content.
namespace chat_parts {
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
template <std::same_as<Text> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text));
}

struct Emote {
    std::string code;
    std::string url;
    bool animated = false;
    bool zero_width = false;
    std::optional<std::string> source;
    std::vector<std::string> scales;
    friend bool operator==(const Emote&, const Emote&) = default;
};
template <std::same_as<Emote> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("code", &Self::code), json::required("url", &Self::url),
                        json::required("animated", &Self::animated),
                        json::defaulted("zero_width", &Self::zero_width),
                        json::optional_defaulted("source", &Self::source),
                        json::defaulted("scales", &Self::scales));
}

struct Mention {
    std::string login;
    friend bool operator==(const Mention&, const Mention&) = default;
};
template <std::same_as<Mention> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("login", &Self::login));
}

struct Link {
    std::string url;
    friend bool operator==(const Link&, const Link&) = default;
};
template <std::same_as<Link> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("url", &Self::url));
}

struct Styled {
    std::string text;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Styled&, const Styled&) = default;
};
template <std::same_as<Styled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text), json::defaulted("bold", &Self::bold),
                        json::defaulted("italic", &Self::italic));
}
}  // namespace chat_parts

using ChatPart = std::variant<chat_parts::Text, chat_parts::Emote, chat_parts::Mention,
                              chat_parts::Link, chat_parts::Styled>;

namespace chat_parts {
template <std::same_as<ChatPart> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("Part", "t", json::struct_variant<Text>("text", "Text"),
                                         json::struct_variant<Emote>("emote", "Emote"),
                                         json::struct_variant<Mention>("mention", "Mention"),
                                         json::struct_variant<Link>("link", "Link"),
                                         json::struct_variant<Styled>("styled", "Styled"));
}
}  // namespace chat_parts

// One chat message or platform event.
struct ChatEvent {
    uint64_t eid = 0;
    ChatPlatform platform = ChatPlatform::orbisk;
    std::string channel;
    std::optional<std::string> native_id;
    int64_t ts = 0;
    ChatKind kind = ChatKind::message;
    std::optional<ChatAuthor> author;
    std::vector<ChatPart> parts;
    std::string text;  // the message as plain text
    std::optional<ReplyTo> reply_to;
    std::optional<ChatAmount> amount;
    std::optional<std::string> title;
    std::optional<std::string> art;
    std::optional<std::string> accent;
    ChatFlags flags;
    ChatState state;
    json::Value meta;  // kept as given, null included; it must still be there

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
        json::required("meta", &Self::meta));
}

// From a parsed value: an object by member names, an array by position.
std::expected<ChatEvent, json::ReadError> read_chat_event(const json::Value& value);
std::expected<ChatAuthor, json::ReadError> read_chat_author(const json::Value& value);
std::expected<ChatRoles, json::ReadError> read_chat_roles(const json::Value& value);
std::expected<ChatBadge, json::ReadError> read_chat_badge(const json::Value& value);
std::expected<ChatAmount, json::ReadError> read_chat_amount(const json::Value& value);
std::expected<ChatFlags, json::ReadError> read_chat_flags(const json::Value& value);
std::expected<ReplyTo, json::ReadError> read_reply_to(const json::Value& value);
std::expected<PinnedMessage, json::ReadError> read_pinned_message(const json::Value& value);
// From a request's whole text: only white space may follow the record.
std::expected<ChatEvent, json::ReadError> read_chat_event_text(std::string_view text);
std::expected<ReplyTo, json::ReadError> read_reply_to_text(std::string_view text);
std::expected<ChatBadge, json::ReadError> read_chat_badge_text(std::string_view text);
std::expected<ChatFlags, json::ReadError> read_chat_flags_text(std::string_view text);

}  // namespace tandra
