// The value operations on plug-in settings: current values, checking a controller's value,
// nudging numbers, plain JSON of typed values and colour texts.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "base/ascii.h"
#include "base/hex.h"
#include "base/saturate.h"
#include "base/unicode.h"
#include "model/records/automation/media_point.h"
#include "model/records/sources/neon_records.h"
#include "model/sources/plugin_settings.h"

namespace tandra {
namespace {

using namespace setting_kinds;

constexpr size_t max_setting_text_chars = 10000;

// Saturating, with NaN as 0. 2^63 is the first double past the signed range.
int64_t saturate_to_i64(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    if (x >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (x <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(x);
}

std::optional<double> bag_float(const Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* f = value_if<ValueKind::float_>(*value)) {
        return *f;
    }
    if (const auto* i = value_if<ValueKind::int_>(*value)) {
        return static_cast<double>(*i);
    }
    return std::nullopt;
}

std::optional<int64_t> bag_integer(const Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* i = value_if<ValueKind::int_>(*value)) {
        return *i;
    }
    if (const auto* f = value_if<ValueKind::float_>(*value)) {
        if (std::isfinite(*f) && std::trunc(*f) == *f) {
            return saturate_to_i64(*f);
        }
    }
    return std::nullopt;
}

json::Value json_float(double x) {
    return std::isfinite(x) ? json::Value(x) : json::Value(nullptr);
}

std::string range_message(const std::string& key, const std::string& min, const std::string& max) {
    return key + " goes from " + min + " to " + max;
}

}  // namespace

std::optional<json::Value> setting_current_value(const PluginSetting& setting,
                                                 const PropertyBag& bag) {
    const Value* stored = find_property(bag, setting.key);
    return std::visit(
        [&](const auto& kind) -> std::optional<json::Value> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Toggle>) {
                const bool* b = stored != nullptr ? value_if<ValueKind::bool_>(*stored) : nullptr;
                return json::Value(b != nullptr ? *b : kind.default_value);
            } else if constexpr (std::is_same_v<K, Trigger>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<K, Number>) {
                return json_float(bag_float(stored).value_or(kind.default_value));
            } else if constexpr (std::is_same_v<K, Integer>) {
                return json::Value(bag_integer(stored).value_or(kind.default_value));
            } else if constexpr (std::is_same_v<K, Choice>) {
                const std::optional<std::string_view> text =
                    stored != nullptr ? as_text(*stored) : std::nullopt;
                return json::Value(text ? *text : std::string_view(kind.default_value));
            } else if constexpr (std::is_same_v<K, Color>) {
                const Rgba* c = stored != nullptr ? value_if<ValueKind::color>(*stored) : nullptr;
                return json::Value(rgba_to_hex(c != nullptr ? *c : kind.default_value));
            } else {
                const auto* t = stored != nullptr ? value_if<ValueKind::text>(*stored) : nullptr;
                return json::Value(t != nullptr ? t->text : kind.default_value);
            }
        },
        setting.kind);
}

std::optional<bool> setting_current_toggle(const PluginSetting& setting, const PropertyBag& bag) {
    if (!std::holds_alternative<Toggle>(setting.kind)) {
        return std::nullopt;
    }
    const std::optional<json::Value> current = setting_current_value(setting, bag);
    const bool* on = current ? current->if_bool() : nullptr;
    return on != nullptr ? std::optional(*on) : std::nullopt;
}

Result<Value> setting_value_from_json(const PluginSetting& setting, const json::Value& value) {
    const std::string& key = setting.key;
    return std::visit(
        [&](const auto& kind) -> Result<Value> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Toggle>) {
                if (const bool* b = value.if_bool()) {
                    return Value{*b};
                }
                return fail(key + " is on or off: true, false or \"toggle\"");
            } else if constexpr (std::is_same_v<K, Trigger>) {
                return fail(key + " is a trigger: fire it with source.trigger, it holds no value");
            } else if constexpr (std::is_same_v<K, Number>) {
                double x = 0;
                if (const auto* u = std::get_if<uint64_t>(&value.data)) {
                    x = static_cast<double>(*u);
                } else if (const auto* i = std::get_if<int64_t>(&value.data)) {
                    x = static_cast<double>(*i);
                } else if (const auto* d = std::get_if<double>(&value.data);
                           d != nullptr && std::isfinite(*d)) {
                    x = *d;
                } else {
                    return fail(key + " is a number");
                }
                if (!(kind.min <= x && x <= kind.max)) {
                    return fail(
                        range_message(key, plain_decimal(kind.min), plain_decimal(kind.max)));
                }
                return Value{x};
            } else if constexpr (std::is_same_v<K, Integer>) {
                int64_t x = 0;
                if (const auto* u = std::get_if<uint64_t>(&value.data)) {
                    x = saturating_from_u64(*u);
                } else if (const auto* i = std::get_if<int64_t>(&value.data)) {
                    x = *i;
                } else if (const auto* d = std::get_if<double>(&value.data);
                           d != nullptr && std::isfinite(*d) && std::trunc(*d) == *d) {
                    x = saturate_to_i64(*d);
                } else {
                    return fail(key + " is a whole number");
                }
                if (x < kind.min || x > kind.max) {
                    return fail(
                        range_message(key, std::to_string(kind.min), std::to_string(kind.max)));
                }
                return Value{x};
            } else if constexpr (std::is_same_v<K, Choice>) {
                if (const std::string* text = value.if_string()) {
                    for (const ChoiceOption& option : kind.options) {
                        if (option.value == *text) {
                            return Value{PropertyEnum{option.value}};
                        }
                    }
                    // An empty label names nothing, so a blank value cannot pick its option.
                    const std::string_view trimmed = trim_white_space(*text);
                    for (const ChoiceOption& option : kind.options) {
                        if (!option.label.empty() &&
                            equal_ignoring_ascii_case(option.label, trimmed)) {
                            return Value{PropertyEnum{option.value}};
                        }
                    }
                }
                std::string message = key + " is one of: ";
                for (size_t i = 0; i < kind.options.size(); ++i) {
                    message += (i > 0 ? ", " : "") + kind.options[i].value;
                }
                return fail(message);
            } else if constexpr (std::is_same_v<K, Color>) {
                const std::string* text = value.if_string();
                if (std::optional<Rgba> color =
                        text != nullptr ? parse_rgba_hex(*text) : std::nullopt) {
                    return Value{*color};
                }
                return fail(key + " is a color: \"#rrggbb\" or \"#rrggbbaa\"");
            } else {
                const std::string* text = value.if_string();
                if (text == nullptr) {
                    return fail(key + " is words");
                }
                if (count_scalars(*text) > max_setting_text_chars) {
                    return fail(key + " takes at most 10000 characters");
                }
                return Value{PropertyText{*text}};
            }
        },
        setting.kind);
}

std::optional<Value> nudge_setting(const PluginSetting& setting, const PropertyBag& bag,
                                   double delta) {
    const std::optional<json::Value> current = setting_current_value(setting, bag);
    if (!current || !current->is_number()) {
        return std::nullopt;
    }
    double now = 0;
    if (const auto* u = std::get_if<uint64_t>(&current->data)) {
        now = static_cast<double>(*u);
    } else if (const auto* i = std::get_if<int64_t>(&current->data)) {
        now = static_cast<double>(*i);
    } else {
        now = std::get<double>(current->data);
    }
    const double x = now + delta;
    if (const auto* number = std::get_if<Number>(&setting.kind)) {
        // A NaN or infinite float would be written as null and fail to read back.
        const double held = std::max(std::min(x, number->max), number->min);
        if (!std::isfinite(held)) {
            return std::nullopt;
        }
        return Value{held};
    }
    if (const auto* integer = std::get_if<Integer>(&setting.kind)) {
        const int64_t stepped = saturate_to_i64(std::round(x));
        return Value{std::max(std::min(stepped, integer->max), integer->min)};
    }
    return std::nullopt;
}

std::optional<json::Value> property_value_to_plain_json(const Value& value) {
    switch (kind_of(value)) {
        case ValueKind::bool_:
            return json::Value(*value_if<ValueKind::bool_>(value));
        case ValueKind::int_:
            return json::Value(*value_if<ValueKind::int_>(value));
        case ValueKind::float_:
            return json_float(*value_if<ValueKind::float_>(value));
        case ValueKind::color:
            return json::Value(rgba_to_hex(*value_if<ValueKind::color>(value)));
        case ValueKind::enum_:
            return json::Value(value_if<ValueKind::enum_>(value)->text);
        case ValueKind::text:
            return json::Value(value_if<ValueKind::text>(value)->text);
        default:
            return std::nullopt;
    }
}

std::optional<Rgba> parse_rgba_hex(std::string_view text) {
    const std::string_view t = trim_white_space(text);
    if ((t.size() != 7 && t.size() != 9) || t.front() != '#') {
        return std::nullopt;
    }
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; 1 + 2 * i < t.size(); ++i) {
        const int high = hex_digit_value(t[1 + 2 * i]);
        const int low = hex_digit_value(t[2 + 2 * i]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::string rgba_to_hex(const Rgba& color) {
    // The neon colour text rounds each channel the same way; its first pair serves for alpha.
    std::string hex = color_to_hex({color.r, color.g, color.b});
    const std::string alpha = color_to_hex({color.a, 0, 0}).substr(1, 2);
    if (alpha != "ff") {
        hex += alpha;
    }
    return hex;
}

}  // namespace tandra
