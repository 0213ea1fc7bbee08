// The capture pickers' list through the C interface: the front end hands the source and the
// desktop's displays and windows it knows of.

#include "capture/target_list/capture_target_list.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/write.h"

extern "C" {

TANDRA_API char* core_list_capture_targets(const char* source_json, const char* displays_json,
                                           const char* windows_json, int32_t picker) {
    return tandra::guarded_entry("core_list_capture_targets", [&]() -> char* {
        tandra::Result<tandra::json::Value> reply = tandra::capture::list_capture_targets_from_json(
            tandra::c_text_argument(source_json), tandra::c_text_argument(displays_json),
            tandra::c_text_argument(windows_json), picker);
        if (!reply) {
            return tandra::error_reply(reply.error().message);
        }
        return tandra::value_to_c_string(*reply);
    });
}

}  // extern "C"
