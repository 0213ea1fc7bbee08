// The program's own packages: one JSON request run by the bundle operations, with the open
// collection when a core handle is given.

#include <cstddef>
#include <cstdint>
#include <string>

#include "bundle/requests/bundle_requests.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_bundle_request(TandraCore* core, const char* request_json) {
    return guarded_entry("core_bundle_request", [&]() -> char* {
        if (request_json == nullptr) {
            return error_reply("bad arguments");
        }
        bundle::BundleCore open;
        bundle::BundleCore* given = nullptr;
        if (core != nullptr && core->model != nullptr) {
            open.model = core->model.get();
            open.folder = core->folder;
            given = &open;
        }
        return reply_to_c_string(bundle::bundle_request_text(given, request_json));
    });
}

char* core_read_theme_bundle(const uint8_t* bytes, uint64_t length) {
    return guarded_entry("core_read_theme_bundle", [&]() -> char* {
        if (bytes == nullptr) {
            return error_reply("bad arguments");
        }
        return reply_to_c_string(
            bundle::theme_bundle_text(std::string(reinterpret_cast<const char*>(bytes), length)));
    });
}

}  // extern "C"
