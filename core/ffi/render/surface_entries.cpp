// The entry points that bind a preview window to the renderer, wake its presenter and tell the
// front end how it presents. The work is in clock/renderer; here the answers become C texts, and
// nothing unwinds.

#include <optional>
#include <string>

#include "clock/renderer/surface_binds.h"
#include "clock/renderer/surface_queries.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

char* text_or_null(const std::optional<std::string>& text) {
    return text ? tandra::reply_to_c_string(*text) : nullptr;
}

}  // namespace

extern "C" {

TANDRA_API int32_t core_surface_bind(TandraRenderer* renderer, uint32_t surface, uint64_t window,
                                     void* display, void* /*reserved*/, uint32_t width,
                                     uint32_t height) {
    try {
        return tandra::surface_bind(renderer, surface, window, display, width, height);
    } catch (...) {
        return -1;
    }
}

TANDRA_API void core_surface_wake(TandraRenderer* renderer, uint32_t surface, int32_t /*index*/) {
    try {
        (void)tandra::surface_wake(renderer, surface);
    } catch (...) {
    }
}

TANDRA_API int32_t core_surface_state(TandraRenderer* renderer, uint32_t surface) {
    try {
        return tandra::surface_state(renderer, surface);
    } catch (...) {
        return -1;
    }
}

TANDRA_API char* core_surface_error(TandraRenderer* renderer, uint32_t surface) {
    try {
        return text_or_null(tandra::surface_error(renderer, surface));
    } catch (...) {
        return nullptr;
    }
}

TANDRA_API char* core_surface_status(TandraRenderer* renderer, uint32_t surface) {
    try {
        return text_or_null(tandra::surface_status(renderer, surface));
    } catch (...) {
        return nullptr;
    }
}

}  // extern "C"
