#include "gpu/render_check.h"

#include <string>

#include <fmt/format.h>

#include "gpu/shader.h"
#include "gpu/text.h"

namespace tandra::gpu {

namespace {

// One triangle that covers the whole target.
constexpr std::string_view cover_vertex_wgsl = R"(
@vertex fn vs_main(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let corners = array<vec2f, 3>(vec2f(-1.0, -3.0), vec2f(3.0, 1.0), vec2f(-1.0, 1.0));
    return vec4f(corners[i], 0.0, 1.0);
}
)";

}  // namespace

Result<Picture> render_picture(Device& device, std::string_view label,
                               std::string_view fragment_wgsl, uint32_t width, uint32_t height,
                               const RenderOptions& options) {
    uint32_t format = options.format;
    const Procs& procs = device.procs();
    // The caller's code comes first, so that the compiler's line numbers are its own.
    std::string code = std::string(fragment_wgsl) + "\n" + std::string(cover_vertex_wgsl);
    ShaderModule shader = TRY(compile_wgsl(device, label, code));
    auto target = TRY(create_texture(device, label, width, height, format,
                                     WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc));

    WGPUColorTargetState color{};
    color.format = format;
    color.writeMask = WGPUColorWriteMask_All;
    color.blend = options.blend ? &*options.blend : nullptr;
    WGPUFragmentState fragment{};
    fragment.module = shader.module.get();
    fragment.entryPoint = view_of("fs_main");
    fragment.targetCount = 1;
    fragment.targets = &color;
    WGPURenderPipelineDescriptor pipeline_descriptor{};
    pipeline_descriptor.label = view_of(label);
    pipeline_descriptor.vertex.module = shader.module.get();
    pipeline_descriptor.vertex.entryPoint = view_of("vs_main");
    pipeline_descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    pipeline_descriptor.primitive.frontFace = WGPUFrontFace_CCW;
    pipeline_descriptor.primitive.cullMode = WGPUCullMode_None;
    pipeline_descriptor.multisample.count = 1;
    pipeline_descriptor.multisample.mask = 0xFFFFFFFF;
    pipeline_descriptor.fragment = &fragment;
    auto pipeline = TRY(device.scoped(fmt::format("pipeline {}", label), [&] {
        return Owned(procs.DeviceCreateRenderPipeline(device.raw(), &pipeline_descriptor),
                     procs.RenderPipelineRelease);
    }));

    auto commands = TRY(device.scoped(fmt::format("drawing {}", label), [&] {
        Owned view(procs.TextureCreateView(target.get(), nullptr), procs.TextureViewRelease);
        WGPURenderPassColorAttachment attachment{};
        attachment.view = view.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = options.clear;
        WGPURenderPassDescriptor pass_descriptor{};
        pass_descriptor.colorAttachmentCount = 1;
        pass_descriptor.colorAttachments = &attachment;
        Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                      procs.CommandEncoderRelease);
        Owned pass(procs.CommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor),
                   procs.RenderPassEncoderRelease);
        procs.RenderPassEncoderSetPipeline(pass.get(), pipeline.get());
        procs.RenderPassEncoderDraw(pass.get(), 3, 1, 0, 0);
        procs.RenderPassEncoderEnd(pass.get());
        return Owned(procs.CommandEncoderFinish(encoder.get(), nullptr),
                     procs.CommandBufferRelease);
    }));
    WGPUCommandBuffer raw = commands.get();
    TRY(device.submit({&raw, 1}));
    return read_texture(device, target.get());
}

Result<void> self_test(Device& device) {
    // Red counts columns, green counts rows: a flipped or shifted picture shows.
    constexpr std::string_view fragment = R"(
@fragment fn fs_main(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(floor(p.x) * 10.0 / 255.0, floor(p.y) * 10.0 / 255.0, 51.0 / 255.0, 1.0);
}
)";
    auto picture = render_picture(device, "self-test", fragment, 4, 4);
    if (!picture) {
        return fail(fmt::format("the graphics card failed its self-test ({})",
                                picture.error().message));
    }
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t* p = picture->pixel(x, y);
            if (p[0] != x * 10 || p[1] != y * 10 || p[2] != 51 || p[3] != 255) {
                return fail(fmt::format("the graphics card failed its self-test (pixel {},{} is "
                                        "{},{},{},{}; expected {},{},51,255)",
                                        x, y, p[0], p[1], p[2], p[3], x * 10, y * 10));
            }
        }
    }
    return {};
}

}  // namespace tandra::gpu
