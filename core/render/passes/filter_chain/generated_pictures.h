#pragma once
// Aurora and visualizer pictures drawn by their shaders from one parameter block into a picture
// of their own, kept per source and drawn again only when the block (or, for an aurora nobody
// looks at, its still block) or the size changed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/filter_inputs/generated_inputs.h"
#include "render/passes/filter_phase/filter_input.h"

namespace tandra::render {

struct GeneratedTexture {
    GeneratedEntry drawn;
    GpuPicture target;
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;  // against "tex"
};

using GeneratedTextures = std::unordered_map<Uuid, GeneratedTexture, UuidHash>;

struct GeneratedKind {
    std::string_view label;         // "aurora" or "visualizer": the target's and the pass's
    std::string_view buffer_label;  // "aurora params" or "visualizer params"
    std::string_view key_prefix;    // "aurora:" or "visualizer:"
    WGPURenderPipeline pipeline = nullptr;
};

struct GeneratedKit {
    WGPUBindGroupLayout params = nullptr;
    WGPUBindGroupLayout tex = nullptr;
    WGPUSampler sampler = nullptr;
};

// Records one pass of the kind's pipeline over a fresh size.width x size.height target, cleared
// to transparent black, reading `block` at group 0.
Result<GeneratedTexture> draw_generated_picture(gpu::Device& device, WGPUCommandEncoder encoder,
                                                const GeneratedKit& kit, const GeneratedKind& kind,
                                                std::span<const uint8_t> block, PictureSize size);

// The source's generated input (premultiplied), drawn when the kept picture is out of date.
// `still_block` is the aurora's block at time 0; a visualizer passes its one block twice.
Result<ChainInput> make_generated_input(gpu::Device& device, WGPUCommandEncoder encoder,
                                        GeneratedTextures& textures, UuidSet& used,
                                        const Uuid& source, const GeneratedKit& kit,
                                        const GeneratedKind& kind, PictureSize size,
                                        std::span<const uint8_t> block,
                                        std::span<const uint8_t> still_block, bool shown);

}  // namespace tandra::render
