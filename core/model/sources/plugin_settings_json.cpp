#include "model/sources/plugin_settings_json.h"

#include "model/sources/plugin_settings_options.h"

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

namespace tandra {
namespace {

using namespace setting_kinds;

constexpr std::string_view color_pattern = "^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$";
constexpr uint64_t max_text_length = 10000;

json::Value json_float(double x) {
    return std::isfinite(x) ? json::Value(x) : json::Value(nullptr);
}

}  // namespace

json::Value setting_json_schema(const PluginSetting& setting) {
    json::Object schema;
    schema["title"] = setting.label;
    schema["x-kind"] = setting_kind_word(setting.kind);
    if (setting.group) {
        schema["x-group"] = *setting.group;
    }
    if (setting.named_by) {
        schema["x-named-by"] = *setting.named_by;
    }
    if (!setting.description.empty()) {
        schema["description"] = setting.description;
    }
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Toggle>) {
                schema["type"] = "boolean";
                schema["default"] = kind.default_value;
            } else if constexpr (std::is_same_v<K, Trigger>) {
                schema["type"] = "null";
            } else if constexpr (std::is_same_v<K, Number> || std::is_same_v<K, Integer>) {
                if constexpr (std::is_same_v<K, Number>) {
                    schema["type"] = "number";
                    schema["minimum"] = json_float(kind.min);
                    schema["maximum"] = json_float(kind.max);
                    schema["default"] = json_float(kind.default_value);
                } else {
                    schema["type"] = "integer";
                    schema["minimum"] = kind.min;
                    schema["maximum"] = kind.max;
                    schema["default"] = kind.default_value;
                }
                if (!kind.unit.empty()) {
                    schema["x-unit"] = kind.unit;
                }
            } else if constexpr (std::is_same_v<K, Choice>) {
                json::Array values;
                for (const ChoiceOption& option : kind.options) {
                    values.emplace_back(option.value);
                }
                const std::vector<std::string> labels = option_labels(kind.options);
                schema["type"] = "string";
                schema["enum"] = std::move(values);
                schema["x-labels"] = json::Array(labels.begin(), labels.end());
                schema["default"] = kind.default_value;
            } else if constexpr (std::is_same_v<K, Color>) {
                schema["type"] = "string";
                schema["pattern"] = color_pattern;
                schema["default"] = rgba_to_hex(kind.default_value);
            } else {
                schema["type"] = "string";
                schema["maxLength"] = max_text_length;
                schema["default"] = kind.default_value;
            }
        },
        setting.kind);
    return schema;
}

json::Value describe_setting(const PluginSetting& setting, const PropertyBag& bag) {
    const SettingDisplayName display = setting_display_name(setting, bag);
    json::Object described;
    described["key"] = setting.key;
    described["name"] = display.name;
    described["label"] = setting.label;
    described["kind"] = setting_kind_word(setting.kind);
    described["offered"] = display.offered;
    if (setting.group) {
        described["group"] = *setting.group;
    }
    if (!setting.description.empty()) {
        described["description"] = setting.description;
    }
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Toggle>) {
                described["default"] = kind.default_value;
            } else if constexpr (std::is_same_v<K, Number> || std::is_same_v<K, Integer>) {
                if constexpr (std::is_same_v<K, Number>) {
                    described["min"] = json_float(kind.min);
                    described["max"] = json_float(kind.max);
                    described["step"] = json_float(kind.step);
                    described["default"] = json_float(kind.default_value);
                } else {
                    described["min"] = kind.min;
                    described["max"] = kind.max;
                    described["step"] = kind.step;
                    described["default"] = kind.default_value;
                }
                if (!kind.unit.empty()) {
                    described["unit"] = kind.unit;
                }
            } else if constexpr (std::is_same_v<K, Choice>) {
                described["options"] = option_pairs_to_json(kind.options);
                described["default"] = kind.default_value;
            } else if constexpr (std::is_same_v<K, Color>) {
                described["default"] = rgba_to_hex(kind.default_value);
            } else if constexpr (std::is_same_v<K, Text>) {
                described["default"] = kind.default_value;
            }
        },
        setting.kind);
    if (std::optional<json::Value> value = setting_current_value(setting, bag)) {
        described["value"] = std::move(*value);
    }
    return described;
}

}  // namespace tandra
