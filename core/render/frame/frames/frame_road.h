#pragma once
// What the renderer keeps for the road of a frame after it is drawn: its id, the ring of frames
// in flight, the spare staging buffers, the fault gate, the scratch texture pool, the submission
// and bind-group counts, the hand-off's fall-back reason and the texts said once.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "gpu/device.h"
#include "render/card/gpu_faults/fault_gate.h"
#include "render/card/gpu_faults/gpu_caches.h"
#include "render/card/health/gpu_health.h"
#include "render/card/readback/staging_spares.h"
#include "render/card/renderer/render_error.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/textures/texture_maker.h"
#include "render/card/textures/texture_pool.h"
#include "render/frame/frames/pending_readback.h"

namespace tandra::render {

template <typename T>
using RenderResult = std::expected<T, RenderError>;

inline std::unexpected<RenderError> render_failure(RenderError::Kind kind, std::string text) {
    return std::unexpected(RenderError{kind, std::move(text)});
}

struct FrameRoad {
    FrameRoad(gpu::Device& device, GpuHealth& health, const BuiltinPipelines& pipelines,
              uint64_t renderer_id)
        : device(device), health(health), pipelines(pipelines), renderer_id(renderer_id) {}

    gpu::Device& device;
    GpuHealth& health;
    const BuiltinPipelines& pipelines;
    uint64_t renderer_id = 0;

    PendingRing ring;
    StagingSpares spares;  // collected staging buffers, reused by exact size
    FaultGateState gate;
    GpuCacheHooks caches;  // what the gate lets go when the card runs short of memory
    // Adds a collection's milliseconds to the stage time total of its label; none: not kept.
    std::function<void(std::string_view label, double ms)> note_stage_time;
    TexturePool pool;
    TextureLimits limits;
    uint64_t submission_count = 0;
    uint64_t bind_group_count = 0;
    bool drop_caches_requested = false;
    double readback_wait_total_ms = 0;  // taken away by the statistics report
    std::optional<std::string> handoff_fallback_reason;
    std::set<std::string, std::less<>> said_once;
    // Standard error unless a test listens.
    std::function<void(std::string_view)> log;
    std::function<FrameClock::time_point()> now = FrameClock::now;

    void say(std::string_view line) const;
};

}  // namespace tandra::render
