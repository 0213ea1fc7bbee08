#pragma once
// The size in pixels of the picture a source has on the card now, for screenshots and read-back
// sizing: a source that shows another answers with that one's size.

#include <cstdint>
#include <functional>
#include <optional>

#include "base/uuid.h"

namespace tandra::render {

struct SourcePixels {
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const SourcePixels&, const SourcePixels&) = default;
};

// Where the renderer's stores are asked, in this order.
struct SourceSizeLookups {
    std::function<std::optional<Uuid>(const Uuid&)> link_target;  // the source it shows
    std::function<void(const Uuid&)> ensure_image_picture;        // makes a picked picture ready
    std::function<std::optional<SourcePixels>(const Uuid&)> live_picture;
    std::function<std::optional<SourcePixels>(const Uuid&)> generated_texture;
    // An image source's picked file held by the still-pictures store: its logical size.
    std::function<std::optional<SourcePixels>(const Uuid&)> still_picture;
};

std::optional<SourcePixels> source_pixel_size(const SourceSizeLookups& lookups, const Uuid& source);

}  // namespace tandra::render
