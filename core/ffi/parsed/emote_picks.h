#pragma once
// The emote picker's saved picks (recent and favourite emotes per chat platform) and the emotes
// inserted into a chat message being written.

#include <concepts>
#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ffi/replies/chat_platform.h"
#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/record_usize.h"
#include "json/value.h"

namespace tandra {

// One emote as the picker offers it and the user picks it.
struct PickEmote {
    std::string code;    // the word that stands for it in chat
    std::string insert;  // what goes into the message for it
    std::string id;      // its identifier at its source
    std::string source;
    std::string platform;  // any platform key: picks of sources beyond the chat platforms too
    std::vector<std::string> urls;
    std::optional<std::string> glyph;  // an emoji's characters, shown instead of a picture
    bool animated = false;
    bool zero_width = false;            // drawn over the emote before it
    std::optional<std::string> locked;  // why it cannot be used now
    std::string detail;
    bool span = false;

    friend bool operator==(const PickEmote&, const PickEmote&) = default;
};

template <std::same_as<PickEmote> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PickEmote", json::required("code", &Self::code), json::required("insert", &Self::insert),
        json::defaulted("id", &Self::id), json::required("source", &Self::source),
        json::required("platform", &Self::platform), json::defaulted("urls", &Self::urls),
        json::optional_defaulted("glyph", &Self::glyph),
        json::defaulted("animated", &Self::animated),
        json::defaulted("zero_width", &Self::zero_width),
        json::optional_defaulted("locked", &Self::locked), json::defaulted("detail", &Self::detail),
        json::defaulted("span", &Self::span));
}

// The picks of one platform.
struct PlatformPrefs {
    std::vector<PickEmote> recent;
    std::vector<PickEmote> favourites;

    friend bool operator==(const PlatformPrefs&, const PlatformPrefs&) = default;
};

template <std::same_as<PlatformPrefs> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PlatformPrefs", json::defaulted("recent", &Self::recent),
                        json::defaulted("favourites", &Self::favourites));
}

// Every saved pick, by platform key.
struct Prefs {
    std::map<std::string, PlatformPrefs> platforms;

    friend bool operator==(const Prefs&, const Prefs&) = default;
};

template <std::same_as<Prefs> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Prefs", json::defaulted("platforms", &Self::platforms));
}

// An emote inserted into a message's text, by its place in that text.
struct Inserted {
    size_t start = 0;
    size_t end = 0;
    std::string code;
    std::string source;
    std::optional<std::string> id;
    std::optional<ChatPlatform> platform;  // a chat platform's name; an unknown one is refused

    friend bool operator==(const Inserted&, const Inserted&) = default;
};

template <std::same_as<Inserted> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Inserted",
        json::required("start", &Self::start).template with_codec<json::Usize<size_t>>(),
        json::required("end", &Self::end).template with_codec<json::Usize<size_t>>(),
        json::required("code", &Self::code), json::required("source", &Self::source),
        json::optional_defaulted("id", &Self::id),
        json::optional_defaulted("platform", &Self::platform));
}

// From a parsed value: an object by member names, an array by position.
std::expected<PickEmote, json::ReadError> read_pick_emote(const json::Value& value);
std::expected<PlatformPrefs, json::ReadError> read_platform_prefs(const json::Value& value);
std::expected<Prefs, json::ReadError> read_prefs(const json::Value& value);
std::expected<Inserted, json::ReadError> read_inserted(const json::Value& value);

}  // namespace tandra
