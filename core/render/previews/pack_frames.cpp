#include "render/previews/pack_frames.h"

#include "gpu/owned.h"
#include "gpu/transfer.h"
#include "render/previews/preview_frames.h"
#include "render/shaders/bindings.h"

namespace tandra::render {
namespace {

struct UploadedPicture {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
    gpu::Owned<WGPUBindGroup> group;
};

Result<UploadedPicture> upload(gpu::Device& device, std::string_view label,
                               std::span<const uint8_t> pixels, const PackFramesPlan& plan,
                               WGPUBindGroupLayout tex_layout, WGPUSampler linear) {
    const gpu::Procs& procs = device.procs();
    UploadedPicture picture;
    picture.texture = TRY(gpu::create_texture(
        device, label, plan.width, plan.height, WGPUTextureFormat_RGBA8UnormSrgb,
        WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
    TRY(gpu::write_texture(device, picture.texture.get(), pixels.first(plan.frame_bytes),
                           plan.width * 4));
    picture.view = gpu::Owned(procs.TextureCreateView(picture.texture.get(), nullptr),
                              procs.TextureViewRelease);
    picture.group = TRY(create_texture_group(device, tex_layout, picture.view.get(), linear));
    return picture;
}

}  // namespace

Result<std::vector<std::vector<uint8_t>>> pack_frames(gpu::Device& device, PackEffect& effect,
                                                      WGPUBindGroupLayout tex_layout,
                                                      WGPUSampler linear, uint32_t width,
                                                      uint32_t height, const PackPictures& pictures,
                                                      std::span<const double> progress_values) {
    const PackFramesPlan plan = TRY(plan_pack_frames(
        {width, height, progress_values.size(), pictures.from, pictures.to, std::nullopt}));
    const std::span<const uint8_t> from_pixels = pictures.from ? *pictures.from : *pictures.to;
    const std::span<const uint8_t> to_pixels = pictures.to ? *pictures.to : *pictures.from;
    const UploadedPicture from =
        TRY(upload(device, "pack from", from_pixels, plan, tex_layout, linear));
    const UploadedPicture to = TRY(upload(device, "pack to", to_pixels, plan, tex_layout, linear));
    return render_preview_frames(
        device, "pack frames", plan.width, plan.height, plan.frames,
        [&](WGPUCommandEncoder encoder, WGPUTextureView target, size_t i) {
            const PackFrameParams params{plan.width,
                                         plan.height,
                                         1.0f / static_cast<float>(plan.width),
                                         1.0f / static_cast<float>(plan.height),
                                         static_cast<float>(progress_values[i]),
                                         plan.mode};
            return effect.encode(encoder, target, from.group.get(), to.group.get(), params);
        });
}

}  // namespace tandra::render
