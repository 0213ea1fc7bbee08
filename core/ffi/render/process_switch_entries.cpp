// The process-wide switches the front end hands the core while it starts: decoding video on the
// graphics card, the engine browser pages run in and the folder they keep their stores in. Each
// reaches only what is opened afterwards.

#include <optional>
#include <string_view>

#include "ffi/entry_guard.h"
#include "ffi/tandra_core.h"
#include "media/decoding/decode_rules.h"
#include "web/web_engine.h"
#include "web/web_store_dir.h"

extern "C" {

TANDRA_API void core_set_hardware_decoding(int32_t enabled) {
    tandra::guarded_entry("core_set_hardware_decoding",
                          [&] { tandra::set_hw_decode_enabled(enabled != 0); });
}

TANDRA_API void core_set_hw_decode(int32_t enabled) {
    tandra::guarded_entry("core_set_hw_decode",
                          [&] { tandra::set_hw_decode_enabled(enabled != 0); });
}

TANDRA_API void core_set_use_webview2(int32_t engine) {
    tandra::guarded_entry("core_set_use_webview2",
                          [&] { tandra::web::set_web_engine_default(engine); });
}

TANDRA_API void core_set_web_store_dir(const char* folder) {
    tandra::guarded_entry("core_set_web_store_dir", [&] {
        tandra::web::set_web_store_dir(folder != nullptr ? std::optional<std::string_view>(folder)
                                                         : std::nullopt);
    });
}

}  // extern "C"
