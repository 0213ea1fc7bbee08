#pragma once
// The neon sign's half-float glow targets (its light, halo and spill), made like every other
// target of a frame: a texture the card or the memory budget refuses becomes a notice and tells
// the renderer it ran out of room, so its next fault gate lets the caches go; the sign then still
// gets a texture of the same description, made directly.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

// Where the glow targets are made: the renderer's card, health and limits, and the flag a
// refused texture sets (none: not kept).
struct NeonTargetKit {
    gpu::Device& device;
    GpuHealth& health;
    const TextureLimits& limits;
    bool* out_of_room = nullptr;
};

// Each side at least 1, one level and sample, 2-D, half-float RGBA, usable as a texture binding
// and a render attachment. Fails only when the direct creation fails too (a lost device).
Result<GpuPicture> make_neon_target(const NeonTargetKit& kit, uint32_t width, uint32_t height,
                                    const std::string& label);

}  // namespace tandra::render
