#pragma once
// A texture on the card with its default view and the description it was made from, shared
// between the passes of a frame (and the pool that may hand it out again).

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"

namespace tandra::render {

struct TextureSpec {
    std::string label;  // empty: "texture"
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t layers = 1;
    uint32_t mip_levels = 1;
    uint32_t samples = 1;
    uint32_t format = WGPUTextureFormat_RGBA8UnormSrgb;
    WGPUFlags usage = 0;

    friend bool operator==(const TextureSpec&, const TextureSpec&) = default;
};

struct GpuTexture {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
    TextureSpec spec;
};

using GpuPicture = std::shared_ptr<const GpuTexture>;

}  // namespace tandra::render
