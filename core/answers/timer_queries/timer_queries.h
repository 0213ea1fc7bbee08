#pragma once
// What the timer section asks before anything is drawn: a typed duration's milliseconds, and a
// timer source's state at a moment.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

// The milliseconds of a typed duration ("1:30", "90m"), or -1 when the text is null, not UTF-8 or
// no duration (one over 10,000 hours among them).
int64_t timer_duration_answer(const char* text);

// {"duration_ms","finished","mode","running","text","value_ms"} of the timer source given in its
// collection-file form, at `now_ms` (Unix milliseconds); {"error":"not a source"} when the text is
// not one.
std::string timer_state_answer(std::string_view source_json, int64_t now_ms);

}  // namespace tandra
