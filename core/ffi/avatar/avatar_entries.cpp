// The avatars dialog's entries: the process-wide avatar settings and the lip-sync's statuses.
// The second set of names is the one the remote side of the front end calls.

#include "avatar/service/avatar_service.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

char* configure(const char* entry, const char* request) {
    return tandra::guarded_entry(entry, [&] {
        return tandra::reply_to_c_string(
            tandra::avatar::configure_avatars_text(request ? request : ""));
    });
}

}  // namespace

extern "C" {

TANDRA_API char* core_avatars_status(void) {
    return tandra::guarded_entry("core_avatars_status", [] {
        return tandra::reply_to_c_string(tandra::avatar::avatar_status_text());
    });
}

TANDRA_API char* core_avatars_configure(const char* request_json) {
    return configure("core_avatars_configure", request_json);
}

TANDRA_API char* core_avatars_lipsync_status(void) {
    return tandra::guarded_entry("core_avatars_lipsync_status", [] {
        return tandra::reply_to_c_string(tandra::avatar::lipsync_status_text());
    });
}

TANDRA_API char* core_avatars_get(void) {
    return tandra::guarded_entry("core_avatars_get", [] {
        return tandra::reply_to_c_string(tandra::avatar::avatar_status_text());
    });
}

TANDRA_API char* core_avatars_set(const char* request_json) {
    return configure("core_avatars_set", request_json);
}

TANDRA_API char* core_avatars_state(void) {
    return tandra::guarded_entry("core_avatars_state", [] {
        return tandra::reply_to_c_string(tandra::avatar::lipsync_status_text());
    });
}

}  // extern "C"
