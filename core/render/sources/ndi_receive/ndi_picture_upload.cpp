#include "render/sources/ndi_receive/ndi_picture_upload.h"

#include <vector>

#include "gpu/transfer.h"

namespace tandra::render {

namespace {

constexpr uint64_t largest_side = 16384;
constexpr uint64_t largest_area = uint64_t{1} << 28;

// The rows as sRGB RGBA without padding (sRGB BGRA textures are refused at the compatibility
// level, so red and blue swap on the way); a frame without alpha is made opaque.
std::shared_ptr<std::vector<uint8_t>> rgba_rows(const NdiVideoFrame& frame) {
    const size_t row = size_t(frame.width) * 4;
    auto rgba = std::make_shared<std::vector<uint8_t>>(row * frame.height);
    const uint8_t* from = frame.pixels->data();
    uint8_t* to = rgba->data();
    for (size_t y = 0; y < frame.height; ++y, from += frame.stride, to += row) {
        for (size_t x = 0; x < row; x += 4) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
            to[x + 3] = frame.has_alpha ? from[x + 3] : 255;
        }
    }
    return rgba;
}

bool holds_its_rows(const NdiVideoFrame& frame) {
    const uint64_t width = frame.width;
    const uint64_t height = frame.height;
    if (!frame.pixels || width == 0 || height == 0 || width > largest_side ||
        height > largest_side || width * height > largest_area || frame.stride < width * 4) {
        return false;
    }
    return frame.pixels->size() >= uint64_t{frame.stride} * (height - 1) + width * 4;
}

}  // namespace

bool upload_ndi_picture(const LivePictureContext& context, LiveRecord& record,
                        const NdiVideoFrame& frame) {
    if (!holds_its_rows(frame)) {
        return false;
    }
    if (!ensure_live_picture(context, record, frame.width, frame.height,
                             WGPUTextureFormat_RGBA8UnormSrgb)) {
        return false;
    }
    std::shared_ptr<std::vector<uint8_t>> rgba = rgba_rows(frame);
    if (!gpu::write_texture(context.device, record.picture->texture->texture.get(), *rgba,
                            frame.width * 4)) {
        return false;
    }
    record.current = MemoryFrame{std::move(rgba), false, frame.width, frame.height};
    ++record.generation;
    record.changed = true;
    return true;
}

}  // namespace tandra::render
