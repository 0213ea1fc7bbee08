#pragma once
// One piece of a chat message's content and a message's moderation state, both tagged by "t".

#include <concepts>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/record_describe.h"
#include "json/record_out_of_line.h"

namespace tandra {

// A chat tag is a name only, never the variant's position.
inline constexpr json::ReadOptions never_by_position{.tag_index = json::TagIndex::never};

namespace chat_parts {
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
struct Emote {
    std::string code;
    std::string url;
    bool animated = false;
    bool zero_width = false;            // drawn over the emote before it
    std::optional<std::string> source;  // the emote service, when not the platform's own
    std::vector<std::string> scales;
    friend bool operator==(const Emote&, const Emote&) = default;
};
struct Mention {
    std::string login;
    friend bool operator==(const Mention&, const Mention&) = default;
};
struct Link {
    std::string url;
    friend bool operator==(const Link&, const Link&) = default;
};
struct Styled {
    std::string text;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Styled&, const Styled&) = default;
};

template <std::same_as<Text> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text));
}
template <std::same_as<Emote> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("code", &Self::code), json::required("url", &Self::url),
        json::required("animated", &Self::animated),
        json::defaulted("zero_width", &Self::zero_width).omit_when(json::when_false),
        json::optional_defaulted("source", &Self::source).omit_when(json::when_none),
        json::defaulted("scales", &Self::scales).omit_when(json::when_empty));
}
template <std::same_as<Mention> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("login", &Self::login));
}
template <std::same_as<Link> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("url", &Self::url));
}
template <std::same_as<Styled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text),
                        json::defaulted("bold", &Self::bold).omit_when(json::when_false),
                        json::defaulted("italic", &Self::italic).omit_when(json::when_false));
}
}  // namespace chat_parts

using ChatPart = std::variant<chat_parts::Text, chat_parts::Emote, chat_parts::Mention,
                              chat_parts::Link, chat_parts::Styled>;
namespace chat_parts {
template <std::same_as<ChatPart> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "Part", "t", json::struct_variant<Text>("text", "Text"),
        json::struct_variant<Emote>("emote", "Emote"),
        json::struct_variant<Mention>("mention", "Mention"),
        json::struct_variant<Link>("link", "Link"),
        json::struct_variant<Styled>("styled", "Styled"))
        .with_options(never_by_position);
}
}  // namespace chat_parts

namespace chat_states {
struct Live {
    friend bool operator==(const Live&, const Live&) = default;
};
struct Deleted {
    std::optional<std::string> by;  // the moderator, when the platform says
    friend bool operator==(const Deleted&, const Deleted&) = default;
};
template <std::same_as<Deleted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional("by", &Self::by));
}
}  // namespace chat_states

using ChatState = std::variant<chat_states::Live, chat_states::Deleted>;
namespace chat_states {
template <std::same_as<ChatState> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("State", "t", json::unit_variant<Live>("live", "Live"),
                                         json::struct_variant<Deleted>("deleted", "Deleted"))
        .with_options(never_by_position);
}
}  // namespace chat_states

}  // namespace tandra

TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::ChatPart)
