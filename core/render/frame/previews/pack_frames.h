#pragma once
// A transition pack's effect rendered between two pictures the caller gives, at the progress
// values the caller lists: the pack previews of the transition choosers.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "render/frame/previews/pack_request.h"

namespace tandra::render::previews {

// What each of the pack's passes is told for one frame.
struct PackFrameParams {
    uint32_t width = 0;
    uint32_t height = 0;
    float inverse_width = 0;
    float inverse_height = 0;
    float progress = 0;
    PackMode mode = PackMode::both;
};

// The pack's passes, ready to draw: records one frame into `target` from the "pack from" and
// "pack to" pictures (groups against the renderer's "tex" layout).
class PackEffect {
  public:
    virtual ~PackEffect() = default;
    virtual Result<void> encode(WGPUCommandEncoder encoder, WGPUTextureView target,
                                WGPUBindGroup from, WGPUBindGroup to,
                                const PackFrameParams& params) = 0;
};

struct PackPictures {
    std::optional<std::span<const uint8_t>> from;  // RGBA, straight alpha, sRGB-encoded
    std::optional<std::span<const uint8_t>> to;
};

// Checks the request (see plan_pack_frames), uploads the given pictures as "pack from" and
// "pack to" (a missing side uses the given one), records every frame into one encoder labelled
// "pack frames" and reads them back as straight-alpha RGBA. `tex_layout` and `linear` are the
// renderer's.
Result<std::vector<std::vector<uint8_t>>> pack_frames(gpu::Device& device, PackEffect& effect,
                                                      WGPUBindGroupLayout tex_layout,
                                                      WGPUSampler linear, uint32_t width,
                                                      uint32_t height, const PackPictures& pictures,
                                                      std::span<const double> progress_values);

}  // namespace tandra::render::previews
