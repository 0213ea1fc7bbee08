#include "render/card/shaders/vertex_pipelines.h"

#include <cstddef>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/text.h"
#include "render/card/shaders/layer_quad_program.h"

namespace tandra::render {

using gpu::Owned;
using gpu::view_of;

namespace {

Result<Owned<WGPURenderPipeline>> create_vertex_pipeline(
    gpu::Device& device, std::string_view label, WGPUShaderModule module, WGPUPipelineLayout layout,
    const WGPUVertexBufferLayout& buffer, uint32_t format, std::optional<WGPUBlendState> blend) {
    const gpu::Procs& procs = device.procs();
    WGPUColorTargetState color{};
    color.format = format;
    color.writeMask = WGPUColorWriteMask_All;
    color.blend = blend ? &*blend : nullptr;
    WGPUFragmentState fragment{};
    fragment.module = module;
    fragment.entryPoint = view_of("fs");
    fragment.targetCount = 1;
    fragment.targets = &color;
    WGPURenderPipelineDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.layout = layout;
    descriptor.vertex.module = module;
    descriptor.vertex.entryPoint = view_of("vs");
    descriptor.vertex.bufferCount = 1;
    descriptor.vertex.buffers = &buffer;
    descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    descriptor.primitive.cullMode = WGPUCullMode_None;
    descriptor.multisample.count = 1;
    descriptor.multisample.mask = 0xFFFFFFFF;
    descriptor.fragment = &fragment;
    return device.scoped(fmt::format("pipeline {}", label), [&] {
        return Owned(procs.DeviceCreateRenderPipeline(device.raw(), &descriptor),
                     procs.RenderPipelineRelease);
    });
}

}  // namespace

Result<Owned<WGPURenderPipeline>> create_quad_pipeline(gpu::Device& device, WGPUShaderModule module,
                                                       WGPUPipelineLayout layout, uint32_t format,
                                                       std::optional<WGPUBlendState> blend) {
    const WGPUVertexAttribute attributes[] = {
        {nullptr, WGPUVertexFormat_Float32x2, offsetof(QuadVertex, pos), 0},
        {nullptr, WGPUVertexFormat_Float32x2, offsetof(QuadVertex, uv), 1},
        {nullptr, WGPUVertexFormat_Float32x4, offsetof(QuadVertex, color), 2},
        {nullptr, WGPUVertexFormat_Float32, offsetof(QuadVertex, premul), 3},
        {nullptr, WGPUVertexFormat_Float32x2, offsetof(QuadVertex, local), 4},
        {nullptr, WGPUVertexFormat_Uint32, offsetof(QuadVertex, look), 5},
        {nullptr, WGPUVertexFormat_Float32x4, offsetof(QuadVertex, fx), 6},
    };
    WGPUVertexBufferLayout buffer{};
    buffer.stepMode = WGPUVertexStepMode_Vertex;
    buffer.arrayStride = sizeof(QuadVertex);
    buffer.attributeCount = std::size(attributes);
    buffer.attributes = attributes;
    return create_vertex_pipeline(device, "quads", module, layout, buffer, format, blend);
}

Result<Owned<WGPURenderPipeline>> create_overlay_pipeline(gpu::Device& device,
                                                          WGPUShaderModule module,
                                                          WGPUPipelineLayout layout,
                                                          uint32_t format,
                                                          std::optional<WGPUBlendState> blend) {
    const WGPUVertexAttribute attributes[] = {
        {nullptr, WGPUVertexFormat_Float32x2, offsetof(OverlayVertex, pos), 0},
        {nullptr, WGPUVertexFormat_Float32x2, offsetof(OverlayVertex, uv), 1},
    };
    WGPUVertexBufferLayout buffer{};
    buffer.stepMode = WGPUVertexStepMode_Vertex;
    buffer.arrayStride = sizeof(OverlayVertex);
    buffer.attributeCount = std::size(attributes);
    buffer.attributes = attributes;
    return create_vertex_pipeline(device, "input overlay", module, layout, buffer, format, blend);
}

Result<void> draw_vertices(gpu::Device& device, WGPURenderPipeline pipeline,
                           std::span<const WGPUBindGroup> groups, WGPUBuffer vertices,
                           uint32_t vertex_count, WGPUTexture target, WGPUColor clear) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    auto commands = TRY(device.scoped("drawing from vertices", [&] {
        Owned view(procs.TextureCreateView(target, nullptr), procs.TextureViewRelease);
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = clear;
        WGPURenderPassDescriptor pass_descriptor{};
        pass_descriptor.colorAttachmentCount = 1;
        pass_descriptor.colorAttachments = &attachment;
        Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                      procs.CommandEncoderRelease);
        Owned pass(procs.CommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor),
                   procs.RenderPassEncoderRelease);
        procs.RenderPassEncoderSetPipeline(pass.get(), pipeline);
        for (size_t i = 0; i < groups.size(); ++i) {
            bindings.RenderPassEncoderSetBindGroup(pass.get(), static_cast<uint32_t>(i), groups[i],
                                                   0, nullptr);
        }
        bindings.RenderPassEncoderSetVertexBuffer(pass.get(), 0, vertices, 0, WGPU_WHOLE_SIZE);
        procs.RenderPassEncoderDraw(pass.get(), vertex_count, 1, 0, 0);
        procs.RenderPassEncoderEnd(pass.get());
        return Owned(procs.CommandEncoderFinish(encoder.get(), nullptr),
                     procs.CommandBufferRelease);
    }));
    WGPUCommandBuffer raw = commands.get();
    return device.submit({&raw, 1});
}

}  // namespace tandra::render
