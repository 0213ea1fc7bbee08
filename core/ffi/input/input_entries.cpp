// The input overlay section's questions through the C interface: the process's input hub and the
// layout files the user picks.

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "input/queries/input_queries.h"

extern "C" {

TANDRA_API char* core_input_status(void) {
    return tandra::guarded_entry("core_input_status", [] {
        return tandra::reply_to_c_string(tandra::input_status_answer(tandra::input::input_hub()));
    });
}

TANDRA_API char* core_input_gamepads(void) {
    return tandra::guarded_entry("core_input_gamepads", [] {
        return tandra::reply_to_c_string(tandra::input_pads_answer(tandra::input::input_hub()));
    });
}

TANDRA_API char* core_input_overlay_preset(const char* path) {
    return tandra::guarded_entry("core_input_overlay_preset", [&] {
        return tandra::reply_to_c_string(tandra::input_preset_answer(path));
    });
}

TANDRA_API char* core_input_layout_info(const char* path) {
    return tandra::guarded_entry("core_input_layout_info", [&]() -> char* {
        const auto answer = tandra::input_layout_info_answer(path);
        return answer ? tandra::reply_to_c_string(*answer) : nullptr;
    });
}

}  // extern "C"
