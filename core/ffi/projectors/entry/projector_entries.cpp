// The projector window's entry points: open, resize, pull a picture, read the timing, close.
// Pictures are stored into the registry by the rendering side.

#include <cstdint>
#include <memory>

#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/projectors/entry/renderer_projectors.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "output/projectors/projector_loop.h"
#include "render/frame/frame_signal/frame_signal.h"

using namespace tandra;

namespace {

// Projector n is presented through surface 1000 + n.
constexpr uint32_t projector_surface_base = 1000;

}  // namespace

extern "C" {

uint32_t core_projector_open(TandraRenderer* renderer, TandraCore* core, int32_t kind,
                             const char* target, TandraProjectorCallback callback,
                             void* callback_context) {
    return guarded_entry("core_projector_open", [&]() -> uint32_t {
        if (renderer == nullptr || core == nullptr) {
            return 0;
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        std::optional<std::optional<Uuid>> checked = projector_target(*snapshot, kind, target);
        if (!checked) {
            return 0;
        }
        return renderer_projectors(*renderer)->open(static_cast<ProjectorKind>(kind), *checked,
                                                    callback, callback_context);
    });
}

void core_projector_resize(TandraRenderer* renderer, uint32_t projector, uint32_t width,
                           uint32_t height) {
    guarded_entry("core_projector_resize", [&] {
        if (renderer == nullptr) {
            return;
        }
        // The layout is the rendering side's to act on once it draws projectors; the registry
        // keeps the wanted size for it. A shown source projector's pictures come from the pump.
        const std::shared_ptr<ProjectorRegistry> registry = renderer_projectors(*renderer);
        const std::optional<ResizeOutcome> resized = registry->resize(projector, width, height);
        if (!resized) {
            return;
        }
        if (resized->start_pump && renderer->state) {
            (void)start_projectors(renderer->state, registry);
        }
        // A pump waiting for a new source picture wakes for the new size.
        render::frame_signal().bump_generation();
    });
}

int32_t core_projector_frame(TandraRenderer* renderer, uint32_t projector, uint8_t* buffer,
                             uint64_t capacity, uint32_t* width, uint32_t* height,
                             uint64_t* frames) {
    return guarded_entry("core_projector_frame", [&]() -> int32_t {
        if (renderer == nullptr) {
            return -1;
        }
        return renderer_projectors(*renderer)->frame(projector, buffer, capacity, width, height,
                                                     frames);
    });
}

char* core_projector_stats(TandraRenderer* renderer, uint32_t projector) {
    return guarded_entry("core_projector_stats", [&]() -> char* {
        if (renderer == nullptr) {
            return reply_to_c_string("null");
        }
        return reply_to_c_string(renderer_projectors(*renderer)->stats(projector));
    });
}

void core_projector_close(TandraRenderer* renderer, uint32_t projector) {
    guarded_entry("core_projector_close", [&] {
        if (renderer == nullptr) {
            return;
        }
        renderer_projectors(*renderer)->close(projector);
        if (projector != 0 && projector <= UINT32_MAX - projector_surface_base && renderer->state) {
            renderer->state->surface_bindings.unbind(projector_surface_base + projector);
        }
    });
}

}  // extern "C"
