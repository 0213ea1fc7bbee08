#pragma once
// The list steps feature answers share: walk a source once in its order, keep what passes, and
// give the kept items in that order. Text comparisons are exact (no folding, no trimming).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra {

// The member `key` of an object when it is a text, copied.
std::optional<std::string> json_text_member(const json::Value& value, std::string_view key);

// The keys that equal none of `listed`.
std::vector<std::string> keys_not_in(std::span<const std::string> keys,
                                     std::span<const std::string> listed);

// The "id" texts of channel objects; none for an absent array.
std::vector<std::string> ids_of_listed_channels(const json::Value* channels);

// Every key but `except`.
std::vector<std::string> other_keys(std::span<const std::string> keys, std::string_view except);

// The elements that are texts.
std::vector<std::string> texts_of_array(const json::Array& elements);

// One entry per element: its "platform" text (empty when missing or not a text, also when the
// element is not an object) and a copy of its "state" (null when missing).
struct EmoteConnection {
    std::string platform;
    json::Value state;
};
std::vector<EmoteConnection> emote_picker_connections(const json::Array& elements);

// The texts of the array under `key`, each with a flag that is off; none when `value` is not an
// object, has no such member or the member is not an array.
std::vector<std::pair<std::string, bool>> texts_under_key(const json::Value& value,
                                                          std::string_view key);

// The texts that begin with "{".
std::vector<std::string> json_looking_texts(std::span<const std::string> texts);

// The candidate keys that are present, first before second.
std::vector<std::string> present_texts(const std::optional<std::string>& first,
                                       const std::optional<std::string>& second);

// A device entry of the capture and device lists: its kind ("audio_input", ...) and name.
struct DeviceEntry {
    std::string kind;
    std::string name;
};
// `kind "name"` for each entry.
std::vector<std::string> device_descriptions(std::span<const DeviceEntry> entries);
// The entries whose kind is exactly "audio_input".
std::vector<const DeviceEntry*> audio_input_devices(std::span<const DeviceEntry> entries);

// A copy of the text held beside the platform name when the live record is present and its
// platform is exactly "YouTube"; otherwise nothing.
struct LivePlatformText {
    std::string platform;
    std::string text;
};
std::vector<std::string> youtube_text(const std::optional<LivePlatformText>& live);

}  // namespace tandra
