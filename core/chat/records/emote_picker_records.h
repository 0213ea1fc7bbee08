#pragma once
// The emote picker's records: a platform's tab of sections, the emotes in them (also handed back
// when one is picked), the remembered emotes, search hits, the span an inserted emote takes and
// each platform's copy of a message sent to several.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "json/record_describe.h"
#include "json/record_out_of_line.h"
#include "json/record_usize.h"

namespace tandra {

struct PickEmote {
    std::string code;
    std::string insert;  // empty: insert the code
    std::string id;
    std::string source;    // as the catalogue names it
    std::string platform;  // the platform's key, as given
    std::vector<std::string> urls;
    std::optional<std::string> glyph;
    bool animated = false;
    bool zero_width = false;
    std::optional<std::string> locked;  // why it cannot be used, when it cannot
    std::string detail;
    bool span = false;  // inserting it yields an Inserted span
    friend bool operator==(const PickEmote&, const PickEmote&) = default;
};
template <std::same_as<PickEmote> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PickEmote", json::required("code", &Self::code), json::required("insert", &Self::insert),
        json::defaulted("id", &Self::id), json::required("source", &Self::source),
        json::required("platform", &Self::platform), json::defaulted("urls", &Self::urls),
        json::optional_defaulted("glyph", &Self::glyph).omit_when(json::when_none),
        json::defaulted("animated", &Self::animated),
        json::defaulted("zero_width", &Self::zero_width),
        json::optional_defaulted("locked", &Self::locked).omit_when(json::when_none),
        json::defaulted("detail", &Self::detail), json::defaulted("span", &Self::span));
}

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

struct Prefs {
    std::map<std::string, PlatformPrefs> platforms;  // by platform key
    friend bool operator==(const Prefs&, const Prefs&) = default;
};
template <std::same_as<Prefs> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Prefs", json::defaulted("platforms", &Self::platforms));
}

namespace section_icons {
struct Mark {
    std::string platform;
    friend bool operator==(const Mark&, const Mark&) = default;
};
struct Service {
    std::string service;
    friend bool operator==(const Service&, const Service&) = default;
};
struct Image {
    std::string url;
    friend bool operator==(const Image&, const Image&) = default;
};
struct Glyph {
    std::string text;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};
struct Symbol {
    std::string name;
    friend bool operator==(const Symbol&, const Symbol&) = default;
};
struct Initial {
    std::string text;
    friend bool operator==(const Initial&, const Initial&) = default;
};
template <std::same_as<Mark> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("platform", &Self::platform));
}
template <std::same_as<Service> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("service", &Self::service));
}
template <std::same_as<Image> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("url", &Self::url));
}
template <typename Self>
requires std::same_as<Self, Glyph> || std::same_as<Self, Initial>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("text", &Self::text));
}
template <std::same_as<Symbol> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("name", &Self::name));
}
}  // namespace section_icons

using SectionIcon =
    std::variant<section_icons::Mark, section_icons::Service, section_icons::Image,
                 section_icons::Glyph, section_icons::Symbol, section_icons::Initial>;
namespace section_icons {
template <std::same_as<SectionIcon> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "SectionIcon", "t", json::struct_variant<Mark>("mark", "Mark"),
        json::struct_variant<Service>("service", "Service"),
        json::struct_variant<Image>("image", "Image"),
        json::struct_variant<Glyph>("glyph", "Glyph"),
        json::struct_variant<Symbol>("symbol", "Symbol"),
        json::struct_variant<Initial>("initial", "Initial"));
}
}  // namespace section_icons

struct PickerSection {
    std::string key;
    std::string title;
    SectionIcon icon;
    std::string kind;
    bool locked = false;
    std::optional<std::string> note;
    std::optional<std::string> accent;
    std::vector<PickEmote> emotes;
    friend bool operator==(const PickerSection&, const PickerSection&) = default;
};
template <std::same_as<PickerSection> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PickerSection", json::required("key", &Self::key), json::required("title", &Self::title),
        json::required("icon", &Self::icon), json::required("kind", &Self::kind),
        json::required("locked", &Self::locked),
        json::optional_defaulted("note", &Self::note).omit_when(json::when_none),
        json::optional_defaulted("accent", &Self::accent).omit_when(json::when_none),
        json::required("emotes", &Self::emotes));
}

struct PickerStyle {
    std::string look;
    std::string accent;
    uint32_t cell = 0;
    uint32_t emote = 0;
    uint32_t gap = 0;
    uint32_t radius = 0;
    bool tiles = false;
    std::string header;
    std::string rail;
    std::string lock;
    friend bool operator==(const PickerStyle&, const PickerStyle&) = default;
};
template <std::same_as<PickerStyle> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PickerStyle", json::required("look", &Self::look),
        json::required("accent", &Self::accent), json::required("cell", &Self::cell),
        json::required("emote", &Self::emote), json::required("gap", &Self::gap),
        json::required("radius", &Self::radius), json::required("tiles", &Self::tiles),
        json::required("header", &Self::header), json::required("rail", &Self::rail),
        json::required("lock", &Self::lock));
}

struct PickerAll {
    std::vector<std::string> sections;
    std::string accent;
    friend bool operator==(const PickerAll&, const PickerAll&) = default;
};
template <std::same_as<PickerAll> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PickerAll", json::required("sections", &Self::sections),
                        json::required("accent", &Self::accent));
}

struct PickerTab {
    std::string platform;
    PickerStyle style;
    std::vector<PickerSection> sections;
    std::vector<std::string> notes;
    bool needs_sign_in = false;
    uint64_t count = 0;
    std::optional<PickerAll> all;
    friend bool operator==(const PickerTab&, const PickerTab&) = default;
};
template <std::same_as<PickerTab> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "PickerTab", json::required("platform", &Self::platform),
        json::required("style", &Self::style), json::required("sections", &Self::sections),
        json::required("notes", &Self::notes),
        json::required("needs_sign_in", &Self::needs_sign_in),
        json::required("count", &Self::count),
        json::optional_defaulted("all", &Self::all).omit_when(json::when_none));
}

struct PickerHit {
    std::string platform;
    uint64_t section = 0;  // index into the tab's sections
    uint64_t emote = 0;    // index into that section's emotes
    friend bool operator==(const PickerHit&, const PickerHit&) = default;
};
template <std::same_as<PickerHit> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PickerHit", json::required("platform", &Self::platform),
                        json::required("section", &Self::section),
                        json::required("emote", &Self::emote));
}

// Where an inserted emote stands in the inserted text, in UTF-16 code units (the front end's
// text positions).
struct Inserted {
    size_t start = 0;
    size_t end = 0;  // exclusive
    std::string code;
    std::string source;
    std::optional<std::string> id;           // none for an empty id
    std::optional<ChatPlatform> platform;  // none for a key the studio does not know
    friend bool operator==(const Inserted&, const Inserted&) = default;
};
template <std::same_as<Inserted> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Inserted",
                        json::required("start", &Self::start)
                            .template with_codec<json::Usize<size_t>>(),
                        json::required("end", &Self::end).template with_codec<json::Usize<size_t>>(),
                        json::required("code", &Self::code),
                        json::required("source", &Self::source),
                        json::optional_defaulted("id", &Self::id),
                        json::optional_defaulted("platform", &Self::platform));
}

// The span of an emote freshly inserted as `text`: from 0 to the text's length.
Inserted inserted_span(const PickEmote& emote, std::string_view text);

// What one platform receives of a message sent to several: the text when it is sent, else the
// note that says why not.
struct MessageCopy {
    ChatPlatform platform = ChatPlatform::orbisk;
    std::optional<std::string> text;  // null when not sent
    std::optional<std::string> note;
    friend bool operator==(const MessageCopy&, const MessageCopy&) = default;
};
template <std::same_as<MessageCopy> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("MessageCopy", json::required("platform", &Self::platform),
                        json::optional("text", &Self::text),
                        json::optional_defaulted("note", &Self::note).omit_when(json::when_none));
}

}  // namespace tandra

TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::PickEmote)
TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::PickerTab)
