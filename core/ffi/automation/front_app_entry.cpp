// Whether the app triggers can see the window in front on this desktop: the same answer the
// rule engine's front-window watcher gives.

#include <optional>
#include <string>

#include "automation/triggers/x11_front_window.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

char* core_front_app_unavailable_reason(void) {
    return guarded_entry("core_front_app_unavailable_reason", [&]() -> char* {
        const std::optional<std::string> reason = front_app_unavailable_reason();
        return reason ? reply_to_c_string(*reason) : nullptr;
    });
}
