#include "render/page_frames/dirty_rects.h"

namespace tandra::render {

std::optional<RectBytes> dirty_rect_bytes(const PageRect& rect, uint32_t frame_width,
                                          uint32_t frame_height, uint64_t buffer_length) {
    if (rect.width == 0 || rect.height == 0 || uint64_t{rect.x} + rect.width > frame_width ||
        uint64_t{rect.y} + rect.height > frame_height) {
        return std::nullopt;
    }
    // A stride of width x 4 fits 34 bits and every product below fits 66 at most: 128 bits.
    const unsigned __int128 stride = static_cast<unsigned __int128>(frame_width) * 4;
    if (stride > UINT32_MAX) {
        return std::nullopt;  // rows the card's copy can't describe
    }
    const unsigned __int128 start = rect.y * stride + static_cast<unsigned __int128>(rect.x) * 4;
    const unsigned __int128 end =
        (static_cast<unsigned __int128>(rect.y) + rect.height - 1) * stride +
        (static_cast<unsigned __int128>(rect.x) + rect.width) * 4;
    if (end > buffer_length) {
        return std::nullopt;
    }
    return RectBytes{static_cast<uint64_t>(start), static_cast<uint64_t>(end - start),
                     static_cast<uint32_t>(stride)};
}

size_t upload_dirty_rects(gpu::Device& device, WGPUTexture texture, std::span<const uint8_t> frame,
                          uint32_t frame_width, uint32_t frame_height,
                          std::span<const PageRect> rects) {
    const gpu::Procs& procs = device.procs();
    const uint32_t texture_width = procs.TextureGetWidth(texture);
    const uint32_t texture_height = procs.TextureGetHeight(texture);
    size_t written = 0;
    for (const PageRect& rect : rects) {
        const std::optional<RectBytes> bytes =
            dirty_rect_bytes(rect, frame_width, frame_height, frame.size());
        // A picture not yet resized to a new page size takes only what lies inside it.
        if (!bytes || uint64_t{rect.x} + rect.width > texture_width ||
            uint64_t{rect.y} + rect.height > texture_height) {
            continue;
        }
        WGPUTexelCopyTextureInfo destination{};
        destination.texture = texture;
        destination.origin = {rect.x, rect.y, 0};
        destination.aspect = WGPUTextureAspect_All;
        const WGPUTexelCopyBufferLayout layout{0, bytes->stride, rect.height};
        const WGPUExtent3D size{rect.width, rect.height, 1};
        procs.QueueWriteTexture(device.queue(), &destination, frame.data() + bytes->offset,
                                bytes->length, &layout, &size);
        ++written;
    }
    return written;
}

}  // namespace tandra::render
