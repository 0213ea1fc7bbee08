#pragma once
// Chat time stamps: milliseconds since 1970-01-01 UTC (proleptic Gregorian, no leap seconds),
// from the wall clock, from a platform's JSON time value or from a date-time text. Malformed
// input gives no value.

#include <cstdint>
#include <optional>
#include <string_view>

#include "answers/replies/chat_platform.h"
#include "chat/records/chat_event.h"
#include "json/value.h"

namespace tandra::chat {

// Never negative: a clock set before 1970 reads 0.
int64_t now_unix_ms();

// An event the program makes itself, stamped now: eid 0, everything else empty, live, meta null.
ChatEvent new_chat_event(ChatPlatform platform, std::string_view channel, ChatEventKind kind);

// A number (or a text that reads as one) in seconds when below 1e11, else in milliseconds; it
// must be finite and above 0. Any other text is read by `parse_date_time_ms`.
std::optional<int64_t> time_value_to_unix_ms(const json::Value& value);

// "2024-05-01T12:30:00.5+02:00" and its relatives: a "T" (or else a space) between date and
// clock, optional seconds and fraction, "Z" or an offset of 2 or 4 digits. Days past a month's
// end and clock fields past their range count on.
std::optional<int64_t> parse_date_time_ms(std::string_view text);

}  // namespace tandra::chat
