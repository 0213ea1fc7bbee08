#pragma once
// The records the record-reading fuzz target reads: one of each shape the mechanism knows, a
// recursive one among them.

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/value.h"

namespace fuzz_records {

using namespace tandra;

enum class Audio : uint8_t { program, tracks };
enum class Extra : uint8_t { none, preview, scene };
constexpr auto describe(json::As<Audio>) {
    return json::unit_enum<Audio>("NdiAudio", "program", "tracks");
}
constexpr auto describe(json::As<Extra>) {
    return json::unit_enum<Extra>("NdiExtra", "none", "preview", "scene");
}

struct Settings {
    std::string name = "Tandra Studio";
    Audio audio = Audio::program;
    Extra extra = Extra::none;
    std::optional<std::string> extra_scene;
    std::string extra_name = "Tandra Studio (Preview)";
    friend bool operator==(const Settings&, const Settings&) = default;
};
constexpr auto describe(json::As<Settings>) {
    return json::record("NdiOutputSettings", json::defaulted("name", &Settings::name),
                        json::defaulted("audio", &Settings::audio),
                        json::defaulted("extra", &Settings::extra),
                        json::optional_defaulted("extra_scene", &Settings::extra_scene),
                        json::defaulted("extra_name", &Settings::extra_name));
}

// A condition tree: a Test holding Tests.
struct Test;
struct All {
    std::vector<Test> tests;
    friend bool operator==(const All&, const All&) = default;
};
struct Muted {
    Uuid source;
    std::optional<uint8_t> track;
    friend bool operator==(const Muted&, const Muted&) = default;
};
struct Never {
    friend bool operator==(const Never&, const Never&) = default;
};
struct Test : std::variant<All, Muted, Never> {
    using variant::variant;
};
constexpr auto describe(json::As<All>) {
    return json::fields(json::required("tests", &All::tests));
}
constexpr auto describe(json::As<Muted>) {
    return json::fields(json::required("source", &Muted::source),
                        json::optional("track", &Muted::track));
}
constexpr auto describe(json::As<Test>) {
    return json::internally_tagged<Test>("Test", "kind", json::struct_variant<All>("all", "All"),
                                         json::struct_variant<Muted>("muted", "Muted"),
                                         json::unit_variant<Never>("never", "Never"));
}

struct Color {
    double r = 0;
    double g = 0;
    friend bool operator==(const Color&, const Color&) = default;
};
constexpr auto describe(json::As<Color>) {
    return json::record("Color", json::required("r", &Color::r), json::defaulted("g", &Color::g));
}
struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};
constexpr auto describe(json::As<Text>) {
    return json::transparent(&Text::text);
}
struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) = default;
};
using Property = std::variant<bool, int64_t, std::pair<double, double>, std::array<uint8_t, 3>,
                              Color, Text, json::Value, Nothing>;
constexpr auto describe(json::As<Property>) {
    return json::adjacently_tagged<Property>(
        "Value", "t", "v", json::newtype_variant<bool>("bool", "Bool"),
        json::newtype_variant<int64_t>("int", "Int"),
        json::newtype_variant<std::pair<double, double>>("vec2", "Vec2"),
        json::newtype_variant<std::array<uint8_t, 3>>("rgb", "Rgb"),
        json::newtype_variant<Color>("color", "Color"), json::newtype_variant<Text>("text", "Text"),
        json::newtype_variant<json::Value>("opaque", "Opaque"),
        json::unit_variant<Nothing>("none", "None"));
}

// Commands carry tagged values, so a family nests inside a buffered body.
struct SetProperty {
    std::string node;
    std::map<std::string, Property> values;
    std::vector<Test> when;
    friend bool operator==(const SetProperty&, const SetProperty&) = default;
};
constexpr auto describe(json::As<SetProperty>) {
    return json::fields(json::required("node", &SetProperty::node),
                        json::defaulted("values", &SetProperty::values),
                        json::defaulted("when", &SetProperty::when));
}
struct Rename {
    std::vector<std::pair<Uuid, std::string>> names;
    friend bool operator==(const Rename&, const Rename&) = default;
};
constexpr auto describe(json::As<Rename>) {
    return json::fields(json::required("names", &Rename::names));
}
using Command = std::variant<SetProperty, Rename>;
constexpr auto describe(json::As<Command>) {
    return json::internally_tagged<Command>(
        "Command", "cmd", json::struct_variant<SetProperty>("set_property", "SetProperty"),
        json::struct_variant<Rename>("rename", "Rename"));
}

// A transition: its kind's tag and members stand beside its own.
struct Cut {
    friend bool operator==(const Cut&, const Cut&) = default;
};
struct Fade {
    float to = 0;
    std::vector<float> steps;
    friend bool operator==(const Fade&, const Fade&) = default;
};
constexpr auto describe(json::As<Fade>) {
    return json::fields(json::required("to", &Fade::to), json::defaulted("steps", &Fade::steps));
}
using Kind = std::variant<Cut, Fade>;
constexpr auto describe(json::As<Kind>) {
    return json::internally_tagged<Kind>("TransitionKind", "type",
                                         json::unit_variant<Cut>("cut", "Cut"),
                                         json::struct_variant<Fade>("fade", "Fade"));
}

struct Transaction {
    std::string label;
    Kind kind;
    std::vector<Command> commands;
    std::optional<std::string> coalesce;
    int32_t order = 0;
    friend bool operator==(const Transaction&, const Transaction&) = default;
};
constexpr auto describe(json::As<Transaction>) {
    using T = Transaction;
    return json::record(
        "Transaction", json::required("label", &T::label), json::spread(&T::kind),
        json::defaulted("commands", &T::commands),
        json::optional_defaulted("coalesce", &T::coalesce).omit_when(json::when_none),
        json::defaulted("order", &T::order).with_alias("rank"));
}

// A 32-bit float beyond its range reads as an infinity, which is written as null and so cannot
// be read back; the round trip is checked only for finite values.
inline bool finite(const Transaction& t) {
    if (const Fade* f = std::get_if<Fade>(&t.kind)) {
        for (float s : f->steps) {
            if (!std::isfinite(s)) {
                return false;
            }
        }
        return std::isfinite(f->to);
    }
    return true;
}
template <typename T>
bool finite(const T&) {
    return true;
}

}  // namespace fuzz_records
