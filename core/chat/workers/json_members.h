#pragma once
// How the chat workers read the members of the platforms' JSON answers: a text member of at
// least one byte, a text or nothing, an array or none, and a JSON pointer ("/data/0/is_sent").

#include <charconv>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::chat {

// The member's text when it is a JSON string of at least one byte.
inline const std::string* filled_text_at(const json::Value& object, std::string_view key) {
    const json::Value* found = object.find(key);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr && !text->empty() ? text : nullptr;
}

// The member's text when it is a JSON string, else empty.
inline std::string text_at_or_empty(const json::Value& object, std::string_view key) {
    const json::Value* found = object.find(key);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

// The member's elements when it is an array, else none.
inline const json::Array& array_at(const json::Value& object, std::string_view key) {
    static const json::Array none;
    const json::Value* found = object.find(key);
    const json::Array* array = found != nullptr ? found->if_array() : nullptr;
    return array != nullptr ? *array : none;
}

// The value a JSON pointer names, or nullptr ("~1" and "~0" read as "/" and "~").
inline const json::Value* at_json_pointer(const json::Value& root, std::string_view pointer) {
    const json::Value* at = &root;
    while (!pointer.empty()) {
        if (pointer.front() != '/') {
            return nullptr;
        }
        pointer.remove_prefix(1);
        const size_t end = pointer.find('/');
        std::string step(pointer.substr(0, end));
        pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
        for (size_t i = 0; (i = step.find('~', i)) != std::string::npos; ++i) {
            step.replace(i, 2, i + 1 < step.size() && step[i + 1] == '1' ? "/" : "~");
        }
        if (const json::Array* array = at->if_array()) {
            size_t index = 0;
            const auto [last, error] =
                std::from_chars(step.data(), step.data() + step.size(), index);
            if (error != std::errc() || last != step.data() + step.size() || step.empty() ||
                index >= array->size()) {
                return nullptr;
            }
            at = &(*array)[index];
        } else {
            at = at->find(step);
        }
        if (at == nullptr) {
            return nullptr;
        }
    }
    return at;
}

}  // namespace tandra::chat
