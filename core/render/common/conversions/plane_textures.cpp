#include "render/common/conversions/plane_textures.h"

#include "gpu/transfer.h"

namespace tandra::render {

uint32_t plane_bytes_per_texel(uint32_t format) {
    switch (format) {
        case WGPUTextureFormat_R8Unorm:
            return 1;
        case WGPUTextureFormat_RG8Unorm:
            return 2;
        default:
            return 4;
    }
}

Result<std::vector<PlaneTexture>> plane_textures(gpu::Device& device,
                                                 std::span<const PlaneSpec> planes) {
    std::vector<PlaneTexture> made;
    made.reserve(planes.size());
    for (const PlaneSpec& plane : planes) {
        auto texture = TRY(
            gpu::create_texture(device, yuv_plane_label, plane.width, plane.height, plane.format,
                                WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
        made.push_back(PlaneTexture{std::move(texture), plane.width, plane.height, plane.format,
                                    plane_bytes_per_texel(plane.format)});
    }
    return made;
}

}  // namespace tandra::render
