// The timer section's questions through the C interface: a typed duration, and a timer source's
// state now.

#include <chrono>

#include "answers/timer_queries/timer_queries.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

extern "C" {

TANDRA_API int64_t core_timer_parse_duration(const char* text) {
    return tandra::guarded_entry("core_timer_parse_duration",
                                 [&] { return tandra::timer_duration_answer(text); });
}

TANDRA_API char* core_timer_state(const char* source_json) {
    return tandra::guarded_entry("core_timer_state", [&]() -> char* {
        if (source_json == nullptr) {
            return tandra::error_reply("not a source");
        }
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        return tandra::reply_to_c_string(
            tandra::timer_state_answer(source_json, now_ms < 0 ? 0 : now_ms));
    });
}

}  // extern "C"
