#pragma once
// A canvas shown in its preview window once a tick: composed at the window's size, turned into
// an 8-bit BGRX picture, copied into the next texture of the surface's ring inside the frame's
// own encoder, submitted, and handed to the surface's presentation thread. Surfaces that raised
// a note (their device is lost, their window can't be configured) are taken out for the clock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "gpu/device.h"
#include "render/card/gpu_faults/fault_gate.h"
#include "render/card/presentation/present_surface.h"
#include "render/card/presentation/preview_copies.h"
#include "render/card/textures/gpu_picture.h"
#include "render/common/conversions/bgrx_pass.h"
#include "render/frame/frames/composed_frame.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

inline constexpr std::string_view preview_present_stage = "preview present";

// What the target id and frame time compose to, at width x height.
using ComposeTarget = std::function<RenderResult<ComposedFrame>(
    const Uuid& target, int64_t frame_time, uint32_t width, uint32_t height)>;

struct LastPresented {
    Uuid target;
    std::chrono::steady_clock::time_point at{};
};

struct PresentContext {
    gpu::Device& device;
    GpuHealth& health;
    FaultGateState& gate;
    const GpuCacheHooks& caches;
    BgrxPass bgrx;
    SurfaceMap& surfaces;
    std::optional<LastPresented>& last_presented;
    uint64_t& submit_count;
    // Adds milliseconds to a stage time total ("preview present").
    std::function<void(std::string_view stage, double ms)> note_stage_time;
};

// Composed, converted and copied into the next texture of the surface's ring, and submitted; the
// copy is not handed to the surface yet. None when no surface is registered under the key
// (nothing is composed).
RenderResult<std::optional<PreviewCopy>> copy_preview_frame(PresentContext& context,
                                                            const ComposeTarget& compose,
                                                            const Uuid& target, int64_t frame_time,
                                                            uint32_t width, uint32_t height,
                                                            SurfaceKey key);

// The copy handed to its surface as the newest frame. True when presented, false when no surface
// is registered under the key (nothing is composed).
RenderResult<bool> present_preview(PresentContext& context, const ComposeTarget& compose,
                                   const Uuid& target, int64_t frame_time, uint32_t width,
                                   uint32_t height, SurfaceKey key);

struct SurfaceNoteEntry {
    SurfaceKey key;
    std::string note;
    std::shared_ptr<PresentSurface> surface;
};

// Every surface with a note, no longer registered afterwards; the others stay.
std::vector<SurfaceNoteEntry> collect_surface_notes(SurfaceMap& surfaces);

}  // namespace tandra::render
