#include "answers/replies/list_steps.h"

#include <algorithm>

#include "answers/replies/collect_steps.h"

namespace tandra {
namespace {

std::optional<std::string> text_of(const json::Value& element) {
    const std::string* text = element.if_string();
    return text != nullptr ? std::optional(*text) : std::nullopt;
}

}  // namespace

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
    return collect_kept(keys, [&](const std::string& key) -> std::optional<std::string> {
        if (std::find(listed.begin(), listed.end(), key) != listed.end()) {
            return std::nullopt;
        }
        return key;
    });
}

std::vector<std::string> ids_of_listed_channels(const json::Value* channels) {
    const json::Array* list = channels != nullptr ? channels->if_array() : nullptr;
    if (list == nullptr) {
        return {};
    }
    return collect_kept(*list,
                        [](const json::Value& channel) { return json_text_member(channel, "id"); });
}

std::vector<std::string> other_keys(std::span<const std::string> keys, std::string_view except) {
    return collect_kept(keys, [&](const std::string& key) {
        return key != except ? std::optional(key) : std::nullopt;
    });
}

std::vector<std::string> texts_of_array(const json::Array& elements) {
    return collect_kept(elements, text_of);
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
    return collect_kept(texts, [](const std::string& text) {
        return text.starts_with('{') ? std::optional(text) : std::nullopt;
    });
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
