#pragma once
// The settings remote-control clients may read and change on each effect (filter) type: for each
// type id the ordered list of setting definitions (key, label, description, kind with its range
// or options, unit and default), and the rules that pick the list fitting one effect (the look
// of an effect, the crop's box mode, the chosen shader).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/value.h"

namespace tandra::control {

namespace setting_kinds {
struct Number {
    double minimum = 0;
    double maximum = 0;
    std::optional<std::string> unit;
};
struct Toggle {};
struct Color {};
struct Choice {
    std::vector<std::string> options;
};
struct Path {};
struct Text {
    uint64_t max_length = 0;
};
struct Sources {};
struct Integer {
    int64_t minimum = 0;
    int64_t maximum = 0;
};
struct Colors {
    uint64_t minimum = 0;
    uint64_t maximum = 0;
};
}  // namespace setting_kinds

// In the kinds' fixed order.
using SettingKind =
    std::variant<setting_kinds::Number, setting_kinds::Toggle, setting_kinds::Color,
                 setting_kinds::Choice, setting_kinds::Path, setting_kinds::Text,
                 setting_kinds::Sources, setting_kinds::Integer, setting_kinds::Colors>;

struct SettingDef {
    SettingKind kind;
    std::string key;
    std::string label;
    std::string description;
    // Null for none: a number's is a float, a choice's, colour's or text's a text, a toggle's a
    // boolean, a sources list's an empty array.
    json::Value default_value;
};

struct FilterType {
    std::string_view type_id;
    std::string_view name;
};

// The twenty effect types, in catalogue order, with their display names.
const std::vector<FilterType>& filter_types();

// The definitions of the type, or none for a type outside the catalogue. `variant` picks the
// look of "tandra.filter.effect" (empty: every row the type can have), the shader of
// "tandra.filter.shader" (a built-in's name or "file:" and a path) and, as "both", every row of
// "tandra.filter.crop"; otherwise `box` picks the crop's box form.
std::optional<std::vector<SettingDef>> filter_setting_defs(std::string_view type_id,
                                                           std::string_view variant, bool box);

// The list that names every setting the type can have: the crop's "both", every built-in
// shader's parameters once (the first shader with a key wins), the generic effect rows.
std::vector<SettingDef> filter_catalogue_form(std::string_view type_id);

// The parameter rows of a built-in shader, or of "file:" and a path; empty when the shader is
// unknown, unreadable or its header does not parse.
std::vector<SettingDef> shader_parameter_defs(std::string_view shader);

// "s", "px", "°", "ms", "dB" and "frames" as they are, "deg" as "°"; none for any other.
std::optional<std::string> shader_unit(const std::optional<std::string>& unit);

}  // namespace tandra::control
