#include "render/passes/filter_chain/overlay_pictures.h"

#include <memory>

#include <fmt/format.h>

#include "base/fatal.h"
#include "gpu/binding_procs.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render {
namespace {

Result<GpuPicture> overlay_target(gpu::Device& device, PictureSize size) {
    constexpr WGPUFlags usage = WGPUTextureUsage_RenderAttachment |
                                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc;
    auto target = std::make_shared<GpuTexture>();
    target->spec = TextureSpec{
        "input overlay", size.width, size.height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb, usage};
    target->texture = TRY(gpu::create_texture(device, "input overlay", size.width, size.height,
                                              WGPUTextureFormat_RGBA8UnormSrgb, usage));
    target->view = gpu::Owned(device.procs().TextureCreateView(target->texture.get(), nullptr),
                              device.procs().TextureViewRelease);
    return GpuPicture(std::move(target));
}

// Clears the target; with vertices, draws them from the atlas. An empty buffer is never bound.
Result<void> encode_overlay_pass(gpu::Device& device, WGPUCommandEncoder encoder,
                                 const OverlayKit& kit, const OverlayAtlas& atlas,
                                 std::span<const OverlayVertex> vertices, WGPUTextureView target) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    gpu::Owned<WGPUBuffer> buffer;
    if (!vertices.empty()) {
        const uint64_t bytes = vertices.size_bytes();
        buffer = TRY(gpu::create_buffer(device, "input overlay quads", bytes,
                                        WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device, buffer.get(), 0,
                              {reinterpret_cast<const uint8_t*>(vertices.data()), bytes}));
    }
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target;
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = WGPULoadOp_Clear;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = WGPUColor{0, 0, 0, 0};
    WGPURenderPassDescriptor descriptor{};
    descriptor.colorAttachmentCount = 1;
    descriptor.colorAttachments = &attachment;
    gpu::Owned pass(procs.CommandEncoderBeginRenderPass(encoder, &descriptor),
                    procs.RenderPassEncoderRelease);
    if (buffer) {
        procs.RenderPassEncoderSetPipeline(pass.get(), kit.pipeline);
        bindings.RenderPassEncoderSetBindGroup(pass.get(), 0, atlas.group, 0, nullptr);
        bindings.RenderPassEncoderSetVertexBuffer(pass.get(), 0, buffer.get(), 0, WGPU_WHOLE_SIZE);
        procs.RenderPassEncoderDraw(pass.get(), static_cast<uint32_t>(vertices.size()), 1, 0, 0);
    }
    procs.RenderPassEncoderEnd(pass.get());
    return {};
}

}  // namespace

Result<ChainInput> make_input_overlay_input(gpu::Device& device, WGPUCommandEncoder encoder,
                                            GeneratedTextures& textures, UuidSet& used,
                                            const Uuid& source, const OverlayKit& kit,
                                            const OverlayAtlas& atlas, PictureSize config_size,
                                            uint32_t largest_side,
                                            std::span<const OverlayQuad> quads) {
    const PictureSize size = overlay_size(config_size.width, config_size.height, largest_side);
    const uint64_t hash = overlay_quad_hash(size, atlas.path, atlas.size, quads);
    auto found = textures.find(source);
    if (found == textures.end() || found->second.drawn.current_hash != hash ||
        found->second.drawn.size != size) {
        const std::vector<OverlayVertex> vertices = overlay_vertices(size, atlas.size, quads);
        GpuPicture target = TRY(overlay_target(device, size));
        TRY(encode_overlay_pass(device, encoder, kit, atlas, vertices, target->view.get()));
        auto group = TRY(create_texture_group(device, kit.tex, target->view.get(), kit.sampler));
        textures[source] =
            GeneratedTexture{GeneratedEntry{hash, hash, size}, std::move(target),
                             std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(group))};
    }
    used.insert(source);
    if (!textures.contains(source))
        fatal("no entry found for key");
    ChainInput input;
    input.picture = InputPicture::generated;
    input.source = source;
    input.key = fmt::format("input:{:x}", hash);
    input.width = size.width;
    input.height = size.height;
    input.alpha_mode = 1;
    return input;
}

}  // namespace tandra::render
