#pragma once
// Small builders of property bags and chat events for the settings tests.

#include <string>
#include <utility>

#include "chat/records/chat_event.h"
#include "model/records/values/property_bag.h"

namespace tandra::chat_overlay {

inline PropertyBag bag_of(std::initializer_list<std::pair<std::string, Value>> entries) {
    PropertyBag bag;
    for (const auto& [key, value] : entries) {
        bag.values.insert_or_assign(key, value);
    }
    return bag;
}

inline Value text_value(std::string text) {
    return Value(PropertyText{std::move(text)});
}
inline Value enum_value(std::string text) {
    return Value(PropertyEnum{std::move(text)});
}
inline Value path_value(std::string text) {
    return Value(PropertyPath{std::move(text)});
}
inline Value url_value(std::string text) {
    return Value(PropertyUrl{std::move(text)});
}

inline ChatEvent event_of(ChatEventKind kind, std::string text = "") {
    ChatEvent e;
    e.kind = kind;
    e.text = std::move(text);
    return e;
}

}  // namespace tandra::chat_overlay
