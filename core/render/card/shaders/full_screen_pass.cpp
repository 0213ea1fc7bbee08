#include "render/card/shaders/full_screen_pass.h"

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/text.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

Result<Owned<WGPURenderPipeline>> create_full_screen_pipeline(
    Device& device, const FullScreenPipeline& description) {
    const gpu::Procs& procs = device.procs();
    WGPUColorTargetState color{};
    color.format = description.format;
    color.writeMask = WGPUColorWriteMask_All;
    color.blend = description.blend ? &*description.blend : nullptr;
    WGPUFragmentState fragment{};
    fragment.module = description.module;
    fragment.entryPoint = view_of(description.fragment_entry);
    fragment.targetCount = 1;
    fragment.targets = &color;
    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = view_of(description.label);
    descriptor.layout = description.layout;
    descriptor.vertex.module = description.module;
    descriptor.vertex.entryPoint = view_of("vs");
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    descriptor.primitive.cullMode = WGPUCullMode_None;
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment;
    return device.scoped(fmt::format("pipeline {}", description.label), [&] {
        return Owned(procs.DeviceCreateRenderPipeline(device.raw(), &descriptor),
                     procs.RenderPipelineRelease);
    });
}

Result<void> encode_full_screen_pass(Device& device, WGPUCommandEncoder encoder,
                                     WGPURenderPipeline pipeline,
                                     std::span<const WGPUBindGroup> groups, WGPUTextureView target,
                                     std::optional<WGPUColor> clear, std::string_view label) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target;
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = clear.value_or(WGPUColor{0, 0, 0, 0});
    WGPURenderPassDescriptor pass_descriptor{};
    if (!label.empty()) {
        pass_descriptor.label = view_of(label);
    }
    pass_descriptor.colorAttachmentCount = 1;
    pass_descriptor.colorAttachments = &attachment;
    Owned pass(procs.CommandEncoderBeginRenderPass(encoder, &pass_descriptor),
               procs.RenderPassEncoderRelease);
    procs.RenderPassEncoderSetPipeline(pass.get(), pipeline);
    for (size_t i = 0; i < groups.size(); ++i) {
        bindings.RenderPassEncoderSetBindGroup(pass.get(), static_cast<uint32_t>(i), groups[i], 0,
                                               nullptr);
    }
    procs.RenderPassEncoderDraw(pass.get(), 3, 1, 0, 0);
    procs.RenderPassEncoderEnd(pass.get());
    return {};
}

Result<void> draw_full_screen(Device& device, WGPURenderPipeline pipeline,
                              std::span<const WGPUBindGroup> groups, WGPUTexture target,
                              std::optional<WGPUColor> clear) {
    const gpu::Procs& procs = device.procs();
    Result<void> encoded;
    auto commands = TRY(device.scoped("full-screen pass", [&] {
        Owned view(procs.TextureCreateView(target, nullptr), procs.TextureViewRelease);
        Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                      procs.CommandEncoderRelease);
        encoded =
            encode_full_screen_pass(device, encoder.get(), pipeline, groups, view.get(), clear);
        return Owned(procs.CommandEncoderFinish(encoder.get(), nullptr),
                     procs.CommandBufferRelease);
    }));
    TRY(encoded);
    WGPUCommandBuffer raw = commands.get();
    return device.submit({&raw, 1});
}

}  // namespace tandra::render
