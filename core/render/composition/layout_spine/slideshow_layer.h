#pragma once
// A slideshow layer drawn as still pictures in the layer's box: the current picture, and while
// the show fades into the next one, the next picture on top at the fade's weight. The box is the
// source's "size", else its first picture's size; "fit" "fill" covers the box with the middle of
// a picture, anything else fits the whole picture into the middle of the box.

#include <array>
#include <optional>
#include <vector>

#include "render/composition/layout_spine/scene_layout.h"

namespace tandra::render {

inline constexpr std::string_view slideshow_loading_label = "tandra.slideshow (loading)";

struct SlideQuad {
    PlacedLayer quad;
    quad_contents::ImageFile content;
};

// None when the layer shows no slideshow. No quad when none of its pictures is decoded yet: the
// layer is counted in `loading`.
std::optional<std::vector<SlideQuad>> slideshow_quads(const LayoutContext& context,
                                                      const Item& item, LayoutVec frame,
                                                      LoadingTally& loading);

// Where a picture of `picture` pixels sits in a box of `box` (any units): the part of the box it
// takes (left, top, right, bottom in 0..1) and the part of the picture shown (umin, vmin, umax,
// vmax).
struct SlidePlace {
    std::array<double, 4> rect{0, 0, 1, 1};
    std::array<float, 4> uv{0, 0, 1, 1};
};
SlidePlace slide_place(MeasuredPixels picture, LayoutVec box, bool cover);

}  // namespace tandra::render
