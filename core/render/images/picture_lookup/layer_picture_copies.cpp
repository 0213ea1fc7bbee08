#include "render/images/picture_lookup/layer_picture_copies.h"

namespace tandra::render {

std::optional<std::vector<PictureCopy>> premultiplied_layer_copies(
    PassRenderer& renderer, WGPUCommandEncoder encoder, const PictureCaches& caches,
    std::span<const LayerPictureToCopy> layers, const DrawnPictures& for_sources,
    const DrawnPictures& others) {
    std::vector<PictureCopy> copies;
    copies.reserve(layers.size());
    for (const LayerPictureToCopy& layer : layers) {
        std::optional<PictureCopy> copy = premultiplied_picture_copy(
            renderer, encoder, caches, layer.ref, layer.origin, for_sources, others);
        if (!copy) {
            return std::nullopt;
        }
        copies.push_back(std::move(*copy));
    }
    return copies;
}

}  // namespace tandra::render
