#pragma once
// One property of a plug-in's schema and its kind. In JSON a prop is one object: its own members
// and, beside them, its kind's "type" and the kind's members:
//
//     {"key":"size","label":"Size","animatable":true,"automatable":false,
//      "type":"int","default":8,"min":1,"max":64,"step":1,"unit":"source_pixels"}
//
// Reading checks form only (types and ranges of JSON values); whether keys, ranges, options and
// presets make sense is checked by the plug-in manager afterwards.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/value.h"
#include "plugin/prop_enums.h"
#include "plugin/schema_read_options.h"

namespace tandra::plugin {

// One choice of an enum property.
struct EnumOption {
    std::string value;  // what is stored when the option is chosen
    std::string label;

    friend bool operator==(const EnumOption&, const EnumOption&) = default;
};

constexpr auto describe(json::As<EnumOption>) {
    return json::record("EnumOption", json::required("value", &EnumOption::value),
                        json::required("label", &EnumOption::label))
        .with_options(schema_read_options);
}

// ---- The kinds, in the order of their indexes ----
// `default` is a C++ keyword: the "default" members are `default_value`.

struct Bool {
    bool default_value = false;
    friend bool operator==(const Bool&, const Bool&) = default;
};
constexpr auto describe(json::As<Bool>) {
    return json::fields(json::required("default", &Bool::default_value));
}

struct Int {
    int64_t default_value = 0;
    int64_t min = 0;
    int64_t max = 0;
    int64_t step = 0;
    Unit unit = Unit::unitless;
    friend bool operator==(const Int&, const Int&) = default;
};
constexpr auto describe(json::As<Int>) {
    return json::fields(json::required("default", &Int::default_value),
                        json::required("min", &Int::min), json::required("max", &Int::max),
                        json::required("step", &Int::step), json::required("unit", &Int::unit));
}

// Non-finite numbers are kept as read from code; in JSON they cannot be given (and are written
// as null), and the plug-in manager refuses them.
struct Float {
    double default_value = 0;
    double min = 0;
    double max = 0;
    double step = 0;
    Unit unit = Unit::unitless;
    friend bool operator==(const Float&, const Float&) = default;
};
constexpr auto describe(json::As<Float>) {
    return json::fields(json::required("default", &Float::default_value),
                        json::required("min", &Float::min), json::required("max", &Float::max),
                        json::required("step", &Float::step), json::required("unit", &Float::unit));
}

struct String {
    std::string default_value;
    friend bool operator==(const String&, const String&) = default;
};
constexpr auto describe(json::As<String>) {
    return json::fields(json::required("default", &String::default_value));
}

struct TextMultiline {
    std::string default_value;
    friend bool operator==(const TextMultiline&, const TextMultiline&) = default;
};
constexpr auto describe(json::As<TextMultiline>) {
    return json::fields(json::required("default", &TextMultiline::default_value));
}

struct Url {
    std::string default_value;
    friend bool operator==(const Url&, const Url&) = default;
};
constexpr auto describe(json::As<Url>) {
    return json::fields(json::required("default", &Url::default_value));
}

struct Font {
    std::string default_value;
    friend bool operator==(const Font&, const Font&) = default;
};
constexpr auto describe(json::As<Font>) {
    return json::fields(json::required("default", &Font::default_value));
}

struct Enum {
    std::string default_value;  // one of the options' values
    std::vector<EnumOption> options;
    friend bool operator==(const Enum&, const Enum&) = default;
};
constexpr auto describe(json::As<Enum>) {
    return json::fields(json::required("default", &Enum::default_value),
                        json::required("options", &Enum::options));
}

struct Color {
    std::array<float, 4> default_value{};  // red, green, blue, alpha
    friend bool operator==(const Color&, const Color&) = default;
};
constexpr auto describe(json::As<Color>) {
    return json::fields(json::required("default", &Color::default_value));
}

struct Path {
    std::string default_value;
    PathKind path_kind = PathKind::open_file;
    std::string filter;  // the file dialog's filter text
    friend bool operator==(const Path&, const Path&) = default;
};
constexpr auto describe(json::As<Path>) {
    return json::fields(json::required("default", &Path::default_value),
                        json::required("path_kind", &Path::path_kind),
                        json::required("filter", &Path::filter));
}

struct Button {
    std::string icon;  // a studio icon's name; empty for none
    friend bool operator==(const Button&, const Button&) = default;
};
constexpr auto describe(json::As<Button>) {
    return json::fields(json::defaulted("icon", &Button::icon).omit_when(json::when_empty));
}

struct Preview {
    friend bool operator==(const Preview&, const Preview&) = default;
};

struct Prop;

// The one recursive kind: its props are read and written as the schema's own.
struct Group {
    std::vector<Prop> props;
    friend bool operator==(const Group&, const Group&) = default;
};
constexpr auto describe(json::As<Group>) {
    return json::fields(json::required("props", &Group::props));
}

struct Noderef {
    std::vector<NodeKind> kinds;
    friend bool operator==(const Noderef&, const Noderef&) = default;
};
constexpr auto describe(json::As<Noderef>) {
    return json::fields(json::required("kinds", &Noderef::kinds));
}

struct Deviceref {
    DeviceKind device = DeviceKind::audio_input;
    friend bool operator==(const Deviceref&, const Deviceref&) = default;
};
constexpr auto describe(json::As<Deviceref>) {
    return json::fields(json::required("device", &Deviceref::device));
}

struct List {
    ListItem item = ListItem::text;
    uint32_t max_items = 0;
    friend bool operator==(const List&, const List&) = default;
};
constexpr auto describe(json::As<List>) {
    return json::fields(json::required("item", &List::item),
                        json::required("max_items", &List::max_items));
}

struct Secret {
    friend bool operator==(const Secret&, const Secret&) = default;
};

struct Readout {
    friend bool operator==(const Readout&, const Readout&) = default;
};

// Tagged by "type", which stands in the prop's own object; the kind's index (0 to 17) is read in
// place of its word too.
struct PropKind
    : std::variant<Bool, Int, Float, String, TextMultiline, Url, Font, Enum, Color, Path, Button,
                   Preview, Group, Noderef, Deviceref, List, Secret, Readout> {
    using variant::variant;
};

constexpr auto describe(json::As<PropKind>) {
    return json::internally_tagged<PropKind>(
               "PropKind", "type", json::struct_variant<Bool>("bool", "Bool"),
               json::struct_variant<Int>("int", "Int"),
               json::struct_variant<Float>("float", "Float"),
               json::struct_variant<String>("string", "String"),
               json::struct_variant<TextMultiline>("text_multiline", "TextMultiline"),
               json::struct_variant<Url>("url", "Url"), json::struct_variant<Font>("font", "Font"),
               json::struct_variant<Enum>("enum", "Enum"),
               json::struct_variant<Color>("color", "Color"),
               json::struct_variant<Path>("path", "Path"),
               json::struct_variant<Button>("button", "Button"),
               json::unit_variant<Preview>("preview", "Preview"),
               json::struct_variant<Group>("group", "Group"),
               json::struct_variant<Noderef>("noderef", "Noderef"),
               json::struct_variant<Deviceref>("deviceref", "Deviceref"),
               json::struct_variant<List>("list", "List"),
               json::unit_variant<Secret>("secret", "Secret"),
               json::unit_variant<Readout>("readout", "Readout"))
        .with_options(schema_read_options);
}

struct Prop {
    std::string key;  // the name under which the property's value is stored and set
    std::string label;
    std::string description;
    bool animatable = false;
    bool automatable = false;  // offered to automation and remote control
    bool audio_feed = false;   // the property through which the plug-in takes sound
    bool look = false;         // taken by "Copy look from"
    // Only an enum has presets: option value -> {property key: value the preset sets}.
    std::optional<json::Object> presets;
    PropKind kind;

    friend bool operator==(const Prop&, const Prop&) = default;
};

constexpr auto describe(json::As<Prop>) {
    return json::record(
               "Prop", json::required("key", &Prop::key), json::required("label", &Prop::label),
               json::defaulted("description", &Prop::description).omit_when(json::when_empty),
               json::defaulted("animatable", &Prop::animatable),
               json::defaulted("automatable", &Prop::automatable),
               json::defaulted("audio_feed", &Prop::audio_feed).omit_when(json::when_false),
               json::defaulted("look", &Prop::look).omit_when(json::when_false),
               json::optional_defaulted("presets", &Prop::presets).omit_when(json::when_none),
               json::spread(&Prop::kind))
        .with_options(schema_read_options);
}

}  // namespace tandra::plugin
