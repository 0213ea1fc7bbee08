#include "render/common/conversions/presented_frames.h"

#include <algorithm>

#include "gpu/transfer.h"

namespace tandra::render {

Result<std::vector<PresentedFrame>> presented_frame_textures(gpu::Device& device, uint32_t width,
                                                             uint32_t height, size_t count) {
    TextureDescription description{presented_frame_label, std::max(width, 1u), std::max(height, 1u),
                                   WGPUTextureFormat_RGBA8Unorm,
                                   WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst};
    std::vector<PresentedFrame> ring;
    ring.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto texture =
            TRY(gpu::create_texture(device, description.label, description.width,
                                    description.height, description.format, description.usage));
        ring.push_back(PresentedFrame{std::move(texture), description});
    }
    return ring;
}

}  // namespace tandra::render
