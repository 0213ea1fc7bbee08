#pragma once
// How the layer filter chain treats one filter: chosen by its type id, compared as whole byte
// strings, and for a glow or shadow by where it is placed.

#include <cstdint>
#include <string_view>

#include "model/records/values/property_bag.h"

namespace tandra::render {

enum class FilterHandling : uint8_t {
    neon,
    outline,
    inner_halo,
    outer_halo,
    blur,
    mask,
    shader_effect,
    freeze,
    ambient,
    background_removal,
    plain,
};

// True for a glow or shadow whose "placement" is the text or choice "inner".
bool glow_shadow_placement(std::string_view type_id, const PropertyBag& props);

FilterHandling filter_handling(std::string_view type_id, const PropertyBag& props);

// The content's box inside a picture with `inset` pixels of empty border, in texture
// coordinates (minimum x, y, maximum x, y); a side of 0 counts as 1.
struct InnerRect {
    float x0 = 0;
    float y0 = 0;
    float x1 = 1;
    float y1 = 1;
    friend bool operator==(const InnerRect&, const InnerRect&) = default;
};
InnerRect inner_rect(float inset, uint32_t width, uint32_t height);

struct ScrollSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const ScrollSize&, const ScrollSize&) = default;
};

// With "limit_cx" on, the width is "cx" rounded (default 100, 1 to 8192); "limit_cy" and "cy"
// likewise for the height; a side without its limit keeps the given size.
ScrollSize scroll_output_size(const PropertyBag& props, uint32_t width, uint32_t height);

}  // namespace tandra::render
