#include "model/sources/plugin_settings_options.h"

namespace tandra {

std::vector<ChoiceOption> read_option_pairs(const json::Value* options) {
    std::vector<ChoiceOption> pairs;
    const json::Array* list = options != nullptr ? options->if_array() : nullptr;
    if (list == nullptr) {
        return pairs;
    }
    for (const json::Value& option : *list) {
        const json::Value* value = option.find("value");
        const std::string* value_text = value != nullptr ? value->if_string() : nullptr;
        if (value_text == nullptr) {
            continue;
        }
        const json::Value* label = option.find("label");
        const std::string* label_text = label != nullptr ? label->if_string() : nullptr;
        pairs.push_back({*value_text, label_text != nullptr ? *label_text : std::string()});
    }
    return pairs;
}

std::optional<std::string_view> text_property_key(const json::Value& prop) {
    const json::Value* type = prop.find("type");
    const std::string* type_text = type != nullptr ? type->if_string() : nullptr;
    const json::Value* key = prop.find("key");
    const std::string* key_text = key != nullptr ? key->if_string() : nullptr;
    if (type_text == nullptr || *type_text != "string" || key_text == nullptr) {
        return std::nullopt;
    }
    return std::string_view(*key_text);
}

std::vector<std::string_view> text_property_keys(std::span<const json::Value> props) {
    std::vector<std::string_view> keys;
    for (const json::Value& prop : props) {
        if (std::optional<std::string_view> key = text_property_key(prop)) {
            keys.push_back(*key);
        }
    }
    return keys;
}

std::vector<std::string_view> text_property_keys(std::span<const json::Value* const> props) {
    std::vector<std::string_view> keys;
    for (const json::Value* prop : props) {
        if (std::optional<std::string_view> key = text_property_key(*prop)) {
            keys.push_back(*key);
        }
    }
    return keys;
}

json::Array option_pairs_to_json(std::span<const ChoiceOption> options) {
    json::Array objects;
    objects.reserve(options.size());
    for (const ChoiceOption& option : options) {
        objects.emplace_back(json::Object{{"label", option.label}, {"value", option.value}});
    }
    return objects;
}

std::vector<std::string> option_labels(std::span<const ChoiceOption> options) {
    std::vector<std::string> labels;
    labels.reserve(options.size());
    for (const ChoiceOption& option : options) {
        labels.emplace_back(option.label);
    }
    return labels;
}

}  // namespace tandra
