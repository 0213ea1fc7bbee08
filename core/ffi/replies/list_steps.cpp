#include "ffi/replies/list_steps.h"

namespace tandra {

std::optional<std::string> json_text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const std::string* text = member->if_string()) {
        return *text;
    }
    return std::nullopt;
}

std::vector<std::string> keys_not_in(std::span<const std::string> keys,
                                     std::span<const std::string> listed) {
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        bool found = false;
        for (const std::string& other : listed) {
            if (other == key) {
                found = true;
                break;
            }
        }
        if (!found) {
            out.push_back(key);
        }
    }
    return out;
}

std::vector<std::string> ids_of_listed_channels(const json::Value* channels) {
    std::vector<std::string> out;
    const json::Array* list = channels != nullptr ? channels->if_array() : nullptr;
    if (list == nullptr) {
        return out;
    }
    for (const json::Value& channel : *list) {
        if (std::optional<std::string> id = json_text_member(channel, "id")) {
            out.push_back(std::move(*id));
        }
    }
    return out;
}

std::vector<std::string> other_keys(std::span<const std::string> keys, std::string_view except) {
    std::vector<std::string> out;
    for (const std::string& key : keys) {
        if (key != except) {
            out.push_back(key);
        }
    }
    return out;
}

std::vector<std::string> texts_of_array(const json::Array& elements) {
    std::vector<std::string> out;
    for (const json::Value& element : elements) {
        if (const std::string* text = element.if_string()) {
            out.push_back(*text);
        }
    }
    return out;
}

std::vector<EmoteConnection> emote_picker_connections(const json::Array& elements) {
    std::vector<EmoteConnection> out;
    out.reserve(elements.size());
    for (const json::Value& element : elements) {
        EmoteConnection entry;
        entry.platform = json_text_member(element, "platform").value_or("");
        if (const json::Value* state = element.find("state")) {
            entry.state = *state;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<std::pair<std::string, bool>> texts_under_key(const json::Value& value,
                                                          std::string_view key) {
    std::vector<std::pair<std::string, bool>> out;
    const json::Value* member = value.find(key);
    const json::Array* list = member != nullptr ? member->if_array() : nullptr;
    if (list == nullptr) {
        return out;
    }
    for (const json::Value& element : *list) {
        if (const std::string* text = element.if_string()) {
            out.emplace_back(*text, false);
        }
    }
    return out;
}

std::vector<std::string> json_looking_texts(std::span<const std::string> texts) {
    std::vector<std::string> out;
    for (const std::string& text : texts) {
        if (text.starts_with('{')) {
            out.push_back(text);
        }
    }
    return out;
}

std::vector<std::string> present_texts(const std::optional<std::string>& first,
                                       const std::optional<std::string>& second) {
    std::vector<std::string> out;
    if (first) {
        out.push_back(*first);
    }
    if (second) {
        out.push_back(*second);
    }
    return out;
}

std::vector<std::string> device_descriptions(std::span<const DeviceEntry> entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const DeviceEntry& entry : entries) {
        out.push_back(entry.kind + " \"" + entry.name + "\"");
    }
    return out;
}

std::vector<const DeviceEntry*> audio_input_devices(std::span<const DeviceEntry> entries) {
    std::vector<const DeviceEntry*> out;
    for (const DeviceEntry& entry : entries) {
        if (entry.kind == "audio_input") {
            out.push_back(&entry);
        }
    }
    return out;
}

std::vector<std::string> youtube_text(const std::optional<LivePlatformText>& live) {
    if (live && live->platform == "YouTube") {
        return {live->text};
    }
    return {};
}

}  // namespace tandra
