#include "render/conversions/bgrx_pass.h"

#include <algorithm>

#include "gpu/text.h"
#include "gpu/transfer.h"
#include "gpu/binding_procs.h"
#include "render/shaders/bindings.h"

namespace tandra::render {

Result<BgrxTarget> to_bgrx(gpu::Device& device, const BgrxPass& pass, WGPUCommandEncoder encoder,
                           WGPUTextureView source, uint32_t width, uint32_t height) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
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

    WGPURenderPassColorAttachment attachment{};
    attachment.view = target.view.get();
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = WGPUColor{0, 0, 0, 1};
    WGPURenderPassDescriptor descriptor{};
    descriptor.label = gpu::view_of(bgrx_label);
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    gpu::Owned render_pass(procs.CommandEncoderBeginRenderPass(encoder, &descriptor),
                           procs.RenderPassEncoderRelease);
    procs.RenderPassEncoderSetPipeline(render_pass.get(), pass.pipeline);
    bindings.RenderPassEncoderSetBindGroup(render_pass.get(), 0, group.get(), 0, nullptr);
    procs.RenderPassEncoderDraw(render_pass.get(), 3, 1, 0, 0);
    procs.RenderPassEncoderEnd(render_pass.get());
    return target;
}

}  // namespace tandra::render
