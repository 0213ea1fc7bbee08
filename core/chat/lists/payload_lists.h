#pragma once
// Small list readers of the platforms' JSON payloads (texts of an array, the emote groups of a
// picker request, Kick's gift recipients) and the badge lists of chat authors. None fails: an
// element of the wrong kind is skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

// A member read as a whole number: integers (a negative one as 0), fractions cut (0 when
// negative, the largest value when too large), texts of ASCII digits with an optional "+".
std::optional<uint64_t> member_unsigned(const json::Value& value, std::string_view member);
// A member as text: a string's own text, the empty text for a missing member, a null or a
// value that is no object, any other value's JSON text.
std::string find_by_name_in_chat(const json::Value& value, std::string_view member);

std::vector<std::string_view> json_texts(const json::Array& array);
std::vector<std::string> json_text_copies(const json::Array& array);
std::vector<std::string> json_nonempty_text_copies(const json::Array& array);
std::vector<std::string> json_lowercase_texts(const json::Array& array);
// The non-empty "username" texts of the object elements.
std::vector<std::string> nonempty_usernames(const json::Array& array);

// The groups whose "group" is exactly "orbisk".
std::vector<const json::Value*> orbisk_groups(const json::Array& groups);

// One badge per role: the role as id, with spaces for underscores as label.
std::vector<ChatBadge> role_badges(const std::vector<std::string>& roles);

struct ServiceBadge {
    std::string name;
    std::string image;
    std::string label;
    int64_t priority = 0;
};
// The primary badge, the subscriber badge, then the rest (in their order, and rotating).
std::vector<ChatBadge> author_badge_list(const std::optional<ServiceBadge>& primary,
                                         const std::optional<ServiceBadge>& subscriber,
                                         const std::vector<ServiceBadge>& rest);

std::string underscores_to_spaces(std::string_view text);
// The pieces between separators; empty pieces are dropped.
std::vector<std::string> split_words(std::string_view text, char separator);

}  // namespace tandra::chat
