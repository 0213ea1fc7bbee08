// The log hook entry: the front end's function that takes the core's failure lines.

#include "diagnostics/failure_report/failure_report.h"
#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"

extern "C" {

TANDRA_API void core_set_log_hook(void (*hook)(const char* text, uint64_t length)) {
    tandra::guarded_entry("core_set_log_hook", [&] { tandra::set_log_hook(hook); });
}

}  // extern "C"
