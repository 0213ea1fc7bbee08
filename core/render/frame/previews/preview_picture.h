#pragma once
// A picture a preview draws from: RGBA bytes uploaded as an RGBA8 unorm sRGB texture, with its
// view and a group against the renderer's "tex" layout.

#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "gpu/binding_abi.h"

namespace tandra::render::previews {

struct PreviewPicture {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
    gpu::Owned<WGPUBindGroup> group;
};

// `pixels` holds at least width x height x 4 bytes, rows width x 4 bytes apart.
Result<PreviewPicture> upload_preview_picture(gpu::Device& device, std::string_view label,
                                              std::span<const uint8_t> pixels, uint32_t width,
                                              uint32_t height, WGPUBindGroupLayout tex_layout,
                                              WGPUSampler linear);

}  // namespace tandra::render::previews
