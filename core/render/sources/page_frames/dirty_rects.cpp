#include "render/sources/page_frames/dirty_rects.h"

#include <vector>

namespace tandra::render {

std::optional<RectBytes> dirty_rect_bytes(const DamageRect& rect, uint32_t frame_width,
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

namespace {

// The rectangle's rows packed, red and blue swapped.
std::vector<uint8_t> swapped_rows(std::span<const uint8_t> frame, const RectBytes& bytes,
                                  const DamageRect& rect) {
    const size_t row = size_t{rect.width} * 4;
    std::vector<uint8_t> rows(row * rect.height);
    for (size_t y = 0; y < rect.height; ++y) {
        const uint8_t* from = frame.data() + bytes.offset + y * bytes.stride;
        uint8_t* to = rows.data() + y * row;
        for (size_t x = 0; x < row; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = from[x + 3];
        }
    }
    return rows;
}

}  // namespace

bool upload_dirty_rects(gpu::Device& device, WGPUTexture texture, std::span<const uint8_t> frame,
                        uint32_t frame_width, uint32_t frame_height,
                        std::span<const DamageRect> rects, bool swap_red_blue) {
    const gpu::Procs& procs = device.procs();
    const uint32_t texture_width = procs.TextureGetWidth(texture);
    const uint32_t texture_height = procs.TextureGetHeight(texture);
    // Every rectangle is checked before the first is written: a list with one bad rectangle
    // came from a frame that can't be trusted to describe its own changes.
    std::vector<RectBytes> places;
    places.reserve(rects.size());
    for (const DamageRect& rect : rects) {
        const std::optional<RectBytes> bytes =
            dirty_rect_bytes(rect, frame_width, frame_height, frame.size());
        if (!bytes || uint64_t{rect.x} + rect.width > texture_width ||
            uint64_t{rect.y} + rect.height > texture_height) {
            return false;
        }
        places.push_back(*bytes);
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        const DamageRect& rect = rects[i];
        const RectBytes& bytes = places[i];
        WGPUTexelCopyTextureInfo destination{};
        destination.texture = texture;
        destination.origin = {rect.x, rect.y, 0};
        destination.aspect = WGPUTextureAspect_All;
        const WGPUExtent3D size{rect.width, rect.height, 1};
        if (swap_red_blue) {
            const std::vector<uint8_t> rows = swapped_rows(frame, bytes, rect);
            const WGPUTexelCopyBufferLayout layout{0, rect.width * 4, rect.height};
            procs.QueueWriteTexture(device.queue(), &destination, rows.data(), rows.size(), &layout,
                                    &size);
        } else {
            const WGPUTexelCopyBufferLayout layout{0, bytes.stride, rect.height};
            procs.QueueWriteTexture(device.queue(), &destination, frame.data() + bytes.offset,
                                    bytes.length, &layout, &size);
        }
    }
    return true;
}

}  // namespace tandra::render
