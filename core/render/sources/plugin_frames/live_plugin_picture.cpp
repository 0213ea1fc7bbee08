#include "render/sources/plugin_frames/live_plugin_picture.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "gpu/transfer.h"

namespace tandra::render::plugin_frames {

bool frame_block_holds(FrameSize size, uint64_t length, uint32_t row_stride) {
    const uint64_t row = uint64_t{size.width} * 4;
    if (size.width == 0 || size.height == 0 || row_stride < row) {
        return false;
    }
    return length >= uint64_t{row_stride} * (size.height - 1) + row;
}

std::optional<FrameSize> LivePluginPicture::size() const {
    if (!record_.picture) {
        return std::nullopt;
    }
    return FrameSize{record_.picture->width, record_.picture->height};
}

Result<void> LivePluginPicture::show(FrameSize size, std::span<const uint8_t> pixels,
                                     uint32_t row_stride) {
    if (!frame_block_holds(size, pixels.size(), row_stride)) {
        return fail(fmt::format("a {} x {} frame needs more than the {} bytes it came in",
                                size.width, size.height, pixels.size()));
    }
    if (!ensure_live_picture(context_, record_, size.width, size.height,
                             WGPUTextureFormat_RGBA8UnormSrgb)) {
        return fail("the graphics card has no picture for the frame");
    }
    const size_t row = size_t{size.width} * 4;
    auto rows = std::make_shared<std::vector<uint8_t>>(row * size.height);
    for (size_t y = 0; y < size.height; ++y) {
        const auto from = pixels.subspan(y * row_stride, row);
        std::copy(from.begin(), from.end(), rows->begin() + static_cast<ptrdiff_t>(y * row));
    }
    TRY(gpu::write_texture(context_.device, record_.picture->texture->texture.get(), *rows,
                           static_cast<uint32_t>(row)));
    record_.current = MemoryFrame{std::move(rows), false, size.width, size.height};
    ++record_.generation;
    record_.changed = true;
    return {};
}

void LivePluginPicture::set_status(std::optional<std::string> text) {
    if (record_.status != text) {
        record_.status = std::move(text);
        record_.changed = true;
    }
}

}  // namespace tandra::render::plugin_frames
