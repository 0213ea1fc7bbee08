// The front end's report of one operating-system permission: it sets the process-wide flag the
// capture code of that kind reads.

#include <cstdint>
#include <string_view>

#include "capture/permissions/capture_permissions.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"

extern "C" {

void core_permission_report(TandraCore* core, const char* kind, int32_t allowed) {
    tandra::guarded_entry("core_permission_report", [&] {
        if (kind == nullptr) {
            return;
        }
        const std::string_view name(kind);
        const bool granted = allowed != 0;
        if (name == "camera") {
            tandra::set_camera_permission(granted);
        } else if (name == "screen") {
            tandra::set_screen_permission(granted);
        } else if (name == "microphone") {
            // The audio side applies it at once.
            core_audio_set_microphone_permission(core, granted ? 1 : 0);
        }
    });
}

}  // extern "C"
