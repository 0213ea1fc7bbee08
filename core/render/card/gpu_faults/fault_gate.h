#pragma once
// The check every present and read-back submit makes before handing work to the card: a card
// that ran out of memory, or a device that is lost, stops the step with its error instead of a
// frame built on broken resources. Out of memory first lets go of the caches the renderer can
// rebuild, so the next frame starts with room.

#include <cstdint>
#include <optional>

#include "render/card/gpu_faults/gpu_caches.h"
#include "render/card/health/gpu_health.h"
#include "render/card/renderer/render_error.h"

namespace tandra::render {

inline constexpr std::string_view out_of_memory_text = "the graphics card is out of memory";

struct FaultGateState {
    bool out_of_room = false;  // the card refused a texture during this frame
    uint64_t last_seen_out_of_memory = 0;
    uint64_t cache_releases = 0;
};

// None when the step may go on.
std::optional<RenderError> pass_fault_gate(FaultGateState& state, const GpuHealth& health,
                                           const GpuCacheHooks& caches);

}  // namespace tandra::render
