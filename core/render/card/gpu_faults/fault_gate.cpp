#include "render/card/gpu_faults/fault_gate.h"

namespace tandra::render {

std::optional<RenderError> pass_fault_gate(FaultGateState& state, const GpuHealth& health,
                                           const GpuCacheHooks& caches) {
    const uint64_t seen = health.out_of_memory();
    if (state.out_of_room || seen != state.last_seen_out_of_memory) {
        state.out_of_room = false;
        state.last_seen_out_of_memory = seen;
        state.cache_releases += 1;
        release_gpu_caches(caches);
        return RenderError{RenderError::Kind::OutOfMemory, std::string(out_of_memory_text)};
    }
    if (std::optional<std::string> lost = health.loss_reason()) {
        return RenderError{RenderError::Kind::DeviceLost, std::move(*lost)};
    }
    return std::nullopt;
}

}  // namespace tandra::render
