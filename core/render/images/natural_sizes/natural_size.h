#pragma once
// A source's own size in pixels, for pictures taken of it alone: the size the renderer last saw
// of its picture, else for a picture source the width and height its file's header gives.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra::render {

// Width and height in pixels.
using OwnPixelSize = std::pair<uint32_t, uint32_t>;

// What the renderer holds of a source, asked before any file is read.
struct RendererSeenSizes {
    // The size of the source's live picture on the card, or the size last reported for it.
    std::function<std::optional<OwnPixelSize>(const Uuid& source)> picture;
    // The size of a picture file the still-pictures store holds.
    std::function<std::optional<OwnPixelSize>(const std::string& file)> still;
};

// The width and height the picture file's header gives (PNG, JPEG, WebP or GIF, told by its first
// bytes); none when it can't be read, is no picture or has a zero side. No pixels are decoded.
std::optional<OwnPixelSize> picture_file_size(const std::string& path);

// The source's own size, following its "source" link: the renderer's size of its picture, else
// for a "tandra.image" source the size of the file it shows now (the store's, else the file's
// header); otherwise `fallback`, each side at least 1.
OwnPixelSize source_natural_size(const ModelState& state, const Uuid& source, OwnPixelSize fallback,
                                 const RendererSeenSizes& seen);

}  // namespace tandra::render
