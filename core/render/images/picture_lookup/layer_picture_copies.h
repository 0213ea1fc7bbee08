#pragma once
// Premultiplied copies of the pictures of a list of layers, collected in list order. The list is
// ready only as a whole: at the first picture missing the collection stops (nothing after it is
// looked up or copied) and the list is not ready.

#include <optional>
#include <span>
#include <vector>

#include "render/images/picture_lookup/picture_lookup.h"

namespace tandra::render {

// One layer of the list: the picture it names and its origin record, passed through.
struct LayerPictureToCopy {
    PictureRef ref;
    PictureOrigin origin;
};

// One copy per layer, in order; none when a layer's picture is missing (the copies made before it
// go with the answer).
std::optional<std::vector<PictureCopy>> premultiplied_layer_copies(
    PassRenderer& renderer, WGPUCommandEncoder encoder, const PictureCaches& caches,
    std::span<const LayerPictureToCopy> layers, const DrawnPictures& for_sources,
    const DrawnPictures& others);

}  // namespace tandra::render
