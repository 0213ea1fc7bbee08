// The front end's look at the rules' global hotkeys: whether the listener runs, or why not.

#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"

using namespace tandra;

extern "C" {

char* core_hotkeys_status(TandraCore* core) {
    return guarded_entry("core_hotkeys_status", [&]() -> char* {
        if (core == nullptr) {
            return nullptr;
        }
        const bool available = core->hotkeys.has_value();
        return value_to_c_string(json::Object{
            {"available", available},
            {"error", available ? json::Value() : json::Value(core->hotkeys.error())}});
    });
}

}  // extern "C"
