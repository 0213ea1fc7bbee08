#pragma once
// A picture on the card turned into a texture whose bytes read back as packed B, G, R, X: what
// encoders fed through memory, previews presented from memory and projectors take. One small
// pass with the picture conversion program's "fs_bgrx" entry, recorded into the caller's
// encoder.

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/shaders/builtin_pipelines.h"

namespace tandra::render {

inline constexpr std::string_view bgrx_label = "bgrx";

// What the pass needs of the renderer. From the built-in pipelines: `fs_bgrx`, the "tex" group
// layout its pipeline layout was made with, and the "linear" sampler. `bind_groups_made` is the
// renderer's running count of bind groups, which the frame statistics report per frame.
struct BgrxPass {
    WGPURenderPipeline pipeline = nullptr;
    WGPUBindGroupLayout layout = nullptr;
    WGPUSampler sampler = nullptr;
    uint64_t* bind_groups_made = nullptr;
};

inline BgrxPass bgrx_pass_of(const BuiltinPipelines& pipelines, uint64_t* bind_groups_made) {
    return BgrxPass{pipelines.fs_bgrx.get(), pipelines.tex.get(), pipelines.linear.get(),
                    bind_groups_made};
}

struct BgrxTarget {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Records the pass into `encoder`; the caller submits it and then copies or reads the target.
// A size of 0 counts as 1. Errors of the recording itself reach the device's error reporting
// when the encoder is finished.
Result<BgrxTarget> to_bgrx(gpu::Device& device, const BgrxPass& pass, WGPUCommandEncoder encoder,
                           WGPUTextureView source, uint32_t width, uint32_t height);

}  // namespace tandra::render
