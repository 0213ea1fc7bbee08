#include "automation/stream_info/stream_info_json.h"

namespace tandra {

json::Value texts_json(const std::vector<std::string>& texts) {
    json::Array array;
    for (const std::string& text : texts) {
        array.emplace_back(text);
    }
    return json::Value(std::move(array));
}

json::Value optional_text_json(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

std::vector<std::string> array_texts(const json::Value* value) {
    std::vector<std::string> texts;
    if (const json::Array* array = value != nullptr ? value->if_array() : nullptr) {
        for (const json::Value& element : *array) {
            if (const std::string* text = element.if_string()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

const json::Value& member_of(const json::Value& value, std::string_view key) {
    static const json::Value null_value;
    const json::Value* member = value.is_object() ? value.find(key) : nullptr;
    return member != nullptr ? *member : null_value;
}

const std::string* text_member(const json::Value& value, std::string_view key) {
    return member_of(value, key).if_string();
}

}  // namespace tandra
