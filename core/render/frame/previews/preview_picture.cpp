#include "render/frame/previews/preview_picture.h"

#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render::previews {

Result<PreviewPicture> upload_preview_picture(gpu::Device& device, std::string_view label,
                                              std::span<const uint8_t> pixels, uint32_t width,
                                              uint32_t height, WGPUBindGroupLayout tex_layout,
                                              WGPUSampler linear) {
    const gpu::Procs& procs = device.procs();
    PreviewPicture picture;
    picture.texture = TRY(gpu::create_texture(
        device, label, width, height, WGPUTextureFormat_RGBA8UnormSrgb,
        WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
    TRY(gpu::write_texture(device, picture.texture.get(), pixels, width * 4));
    picture.view = gpu::Owned(procs.TextureCreateView(picture.texture.get(), nullptr),
                              procs.TextureViewRelease);
    picture.group = TRY(create_texture_group(device, tex_layout, picture.view.get(), linear));
    return picture;
}

}  // namespace tandra::render::previews
