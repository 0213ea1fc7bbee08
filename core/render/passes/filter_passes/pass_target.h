#pragma once
// Every pass of a frame draws into a texture made for it: a pass target. Making one never fails:
// when the card refuses, a 1 x 1 target takes its place and the renderer learns that the card ran
// out of room, so the frame's present and read-back steps can recover.

#include <cstdint>
#include <string>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// What the passes of a frame need of the renderer: its road (device, health, pipelines, size
// cap) and the two things a pass target tells it.
struct PassRenderer {
    FrameRoad& road;
    uint64_t targets_made = 0;  // a statistic the frame reports
    bool out_of_room = false;   // set when a target was refused; cleared by whoever recovers
};

// No side above this and so no area above 2^28 pixels, whatever the card allows: a size that
// comes from settings or the C interface never asks for gigabytes.
inline constexpr uint32_t largest_pass_side = 16384;
static_assert(uint64_t{largest_pass_side} * largest_pass_side <= (uint64_t{1} << 28));

// The card's largest side, or the cap (at least 16, at most the card's) when it is on; never
// above `largest_pass_side`.
uint32_t pass_target_limit(uint32_t device_side, const TextureLimits& limits);

struct PassSize {
    uint32_t width = 1;
    uint32_t height = 1;
    friend bool operator==(const PassSize&, const PassSize&) = default;
};

// Each side clamped to 1 ... limit (0 becomes 1).
PassSize pass_target_size(uint32_t width, uint32_t height, uint32_t limit);

// RGBA 8-bit sRGB, one level and sample, usable as copy source, texture binding and render
// attachment. Counts the target; a refused one sets `out_of_room` and gives a 1 x 1 target of the
// same label. Null only when even that is refused (a lost device).
GpuPicture make_pass_target(PassRenderer& renderer, uint32_t width, uint32_t height,
                            const std::string& label);

// A new default view of the texture and the renderer's shared sampler, in the picture layout;
// null when the texture is.
gpu::Owned<WGPUBindGroup> texture_bind_group(PassRenderer& renderer, const GpuTexture* texture);

}  // namespace tandra::render
