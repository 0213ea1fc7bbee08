#include "clock/renderer/surface_binds.h"

namespace tandra {

int32_t surface_bind(TandraRenderer* handle, uint32_t number, uint64_t window, void* display,
                     uint32_t width, uint32_t height) {
    if (!handle || !handle->state || !clock::surface_key_from_u32(number)) {
        return -1;
    }
    clock::SurfaceBindings& bindings = handle->state->surface_bindings;
    if (window == 0) {
        bindings.unbind(number);
        return 0;
    }
    if (!display) {
        return -1;
    }
    bindings.bind(number, display, window, width, height);
    return 0;
}

int32_t surface_wake(TandraRenderer* handle, uint32_t number) {
    if (!handle || !handle->state || !clock::surface_key_from_u32(number)) {
        return -1;
    }
    handle->state->surface_bindings.wake(number);
    return 0;
}

}  // namespace tandra
