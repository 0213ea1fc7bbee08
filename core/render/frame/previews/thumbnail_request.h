#pragma once
// The sizes a transition thumbnail strip is rendered at, whatever was asked for: 8 to 1024
// pixels a side and 2 to 64 frames. The caller's buffer is checked against these.

#include <cstdint>
#include <optional>

namespace tandra::render::previews {

struct ThumbnailRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frames = 0;

    friend bool operator==(const ThumbnailRequest&, const ThumbnailRequest&) = default;
};

ThumbnailRequest clamp_thumbnail_request(uint32_t width, uint32_t height, uint32_t frames);

// width x height x 4 x frames of the rendered strip.
uint64_t thumbnail_strip_bytes(const ThumbnailRequest& request);

}  // namespace tandra::render::previews
