#include "render/common/conversions/bgrx_pass.h"

#include <algorithm>

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {

Result<BgrxTarget> to_bgrx(gpu::Device& device, const BgrxPass& pass, WGPUCommandEncoder encoder,
                           WGPUTextureView source, uint32_t width, uint32_t height) {
    const gpu::Procs& procs = device.procs();
    auto group = TRY(create_texture_group(device, pass.layout, source, pass.sampler));
    if (pass.bind_groups_made != nullptr) {
        ++*pass.bind_groups_made;
    }
    BgrxTarget target;
    target.width = std::max(width, 1u);
    target.height = std::max(height, 1u);
    // Not sRGB: the program writes the encoded bytes itself.
    target.texture = TRY(gpu::create_texture(
        device, bgrx_label, target.width, target.height, WGPUTextureFormat_RGBA8Unorm,
        WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc));
    target.view = gpu::Owned(procs.TextureCreateView(target.texture.get(), nullptr),
                             procs.TextureViewRelease);

    const WGPUBindGroup groups[] = {group.get()};
    TRY(encode_full_screen_pass(device, encoder, pass.pipeline, groups, target.view.get(),
                                WGPUColor{0, 0, 0, 1}));
    return target;
}

}  // namespace tandra::render
