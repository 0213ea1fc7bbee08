#pragma once
// Readers of the platforms' event members that never fail an event: the date-time texts on
// Twitch and Kick events, an id that may come as a number or a text, a filled text member, and
// the detail of a Kick error answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::chat {

// "2024-03-01T10:00:00.5Z", "...+05:30", "...+0530" or without a zone (UTC): milliseconds since
// 1970 UTC. A "T" is required and an offset has exactly four digits.
std::optional<int64_t> parse_chat_time(std::string_view text);

// A number as the JSON writer prints it, a text as itself; empty for anything else (no id).
std::string json_id_text(const json::Value* value);

// The value when it is a JSON integer of 0 or more (none for null).
const uint64_t* json_whole_number(const json::Value* value);

// The member's text when the value is an object and the member a non-empty text.
std::optional<std::string> json_string_member(const json::Value& value, std::string_view name);

// A member as a count: a non-negative integer; other numbers saturated into range (fractions
// cut, NaN 0); a text of decimal digits after at most one "+"; else none.
std::optional<uint64_t> unsigned_field(const json::Value& object, std::string_view key);
// JSON true or the text "true".
bool flag_field(const json::Value& object, std::string_view key);

// The first non-empty text among "error_description", "error" and "message" of an object.
std::optional<std::string> kick_error_detail(const json::Value& value);

}  // namespace tandra::chat
