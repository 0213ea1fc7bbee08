#include "render/frame/previews/pack_frames.h"

#include "render/frame/previews/preview_frames.h"
#include "render/frame/previews/preview_picture.h"

namespace tandra::render::previews {

Result<std::vector<std::vector<uint8_t>>> pack_frames(gpu::Device& device, PackEffect& effect,
                                                      WGPUBindGroupLayout tex_layout,
                                                      WGPUSampler linear, uint32_t width,
                                                      uint32_t height, const PackPictures& pictures,
                                                      std::span<const double> progress_values) {
    const PackFramesPlan plan = TRY(plan_pack_frames(
        {width, height, progress_values.size(), pictures.from, pictures.to, std::nullopt}));
    const std::span<const uint8_t> from_pixels = pictures.from ? *pictures.from : *pictures.to;
    const std::span<const uint8_t> to_pixels = pictures.to ? *pictures.to : *pictures.from;
    const PreviewPicture from = TRY(upload_preview_picture(device, "pack from", from_pixels,
                                                           plan.width, plan.height, tex_layout,
                                                           linear));
    const PreviewPicture to = TRY(upload_preview_picture(device, "pack to", to_pixels, plan.width,
                                                         plan.height, tex_layout, linear));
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

}  // namespace tandra::render::previews
