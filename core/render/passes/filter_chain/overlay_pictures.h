#pragma once
// The input overlay's picture: its quads cut from the key atlas drawn into a picture of its
// own, kept with the generated pictures and drawn again only when the quads, the size or the
// atlas changed.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"
#include "render/passes/filter_chain/generated_pictures.h"
#include "render/passes/filter_inputs/generated_inputs.h"

namespace tandra::render {

struct OverlayKit {
    WGPURenderPipeline pipeline = nullptr;  // "input overlay"
    WGPUBindGroupLayout tex = nullptr;
    WGPUSampler sampler = nullptr;
};

struct OverlayAtlas {
    std::string_view path;
    PictureSize size;
    WGPUBindGroup group = nullptr;  // the atlas picture against "tex"
};

// The overlay's input (premultiplied) at the configuration's size cut to the card's limits.
Result<ChainInput> make_input_overlay_input(gpu::Device& device, WGPUCommandEncoder encoder,
                                            GeneratedTextures& textures, UuidSet& used,
                                            const Uuid& source, const OverlayKit& kit,
                                            const OverlayAtlas& atlas, PictureSize config_size,
                                            uint32_t largest_side,
                                            std::span<const OverlayQuad> quads);

}  // namespace tandra::render
