// The capture pickers' list through the C interface: the front end hands the source and the
// desktop's displays and windows it knows of.

#include "capture/target_list/capture_target_list.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/write.h"

namespace {

char* capture_targets(const char* source_json, const char* displays_json,
                      const char* windows_json, int32_t picker) {
    tandra::Result<tandra::json::Value> reply = tandra::capture::list_capture_targets_from_json(
        tandra::c_text_argument(source_json), tandra::c_text_argument(displays_json),
        tandra::c_text_argument(windows_json), picker);
    if (!reply) {
        return tandra::error_reply(reply.error().message);
    }
    return tandra::value_to_c_string(*reply);
}

}  // namespace

extern "C" {

TANDRA_API char* core_list_capture_targets(const char* source_json, const char* displays_json,
                                           const char* windows_json, int32_t picker) {
    return tandra::guarded_entry("core_list_capture_targets", [&]() -> char* {
        return capture_targets(source_json, displays_json, windows_json, picker);
    });
}

TANDRA_API char* core_capture_targets(const char* source_json, const char* displays_json,
                                      const char* windows_json, uint32_t chooser) {
    return tandra::guarded_entry("core_capture_targets", [&]() -> char* {
        // Only 1 and 2 name a picker of the system's; any larger number is the list, as 0 is.
        const int32_t picker = chooser <= 2 ? static_cast<int32_t>(chooser) : 0;
        return capture_targets(source_json, displays_json, windows_json, picker);
    });
}

}  // extern "C"
