#include "render/sources/plugin_frames/preview_pixels.h"

#include <utility>
#include <variant>

namespace tandra::render::plugin_frames {

Result<void> MemoryPluginPicture::show(FrameSize size, std::span<const uint8_t> pixels,
                                       uint32_t row_stride) {
    const size_t row = size_t{size.width} * 4;
    if (row_stride < row ||
        (size.height > 0 && pixels.size() < size_t{row_stride} * (size.height - 1) + row)) {
        return fail("the plug-in frame is smaller than its size");
    }
    auto packed = std::make_shared<std::vector<uint8_t>>();
    packed->reserve(row * size.height);
    for (uint32_t y = 0; y < size.height; ++y) {
        const auto line = pixels.subspan(size_t{y} * row_stride, row);
        packed->insert(packed->end(), line.begin(), line.end());
    }
    size_ = size;
    pixels_ = std::move(packed);
    return {};
}

PluginPreviewPixels::PluginPreviewPixels()
    : previews_([] { return std::make_unique<MemoryPluginPicture>(); },
                // The layer's picture is already in memory: "rendering" it alone takes its
                // pixels, and the answer only carries its size.
                [this](PluginPicture& picture) -> Result<gpu::Picture> {
                    taken_ = static_cast<MemoryPluginPicture&>(picture).pixels();
                    gpu::Picture out;
                    out.width = picture.size()->width;
                    out.height = picture.size()->height;
                    return out;
                }) {}

std::shared_ptr<const std::vector<uint8_t>> PluginPreviewPixels::frame(
    const std::shared_ptr<PluginManager>& manager, uint64_t instance, const TransportOffer& offer,
    uint32_t max_texture_dimension, uint64_t now_ns) {
    taken_.reset();
    const PreviewAnswer answer =
        previews_.frame(manager, instance, offer, max_texture_dimension, now_ns);
    if (!std::holds_alternative<gpu::Picture>(answer)) {
        return nullptr;
    }
    return std::exchange(taken_, nullptr);
}

}  // namespace tandra::render::plugin_frames
