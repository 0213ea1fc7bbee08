#pragma once
// A measured layer placed as a quad of a laid-out scene, and the pixel crop of a picture.

#include <array>
#include <cstdint>
#include <optional>

#include "model/records/layers/blend_mode.h"
#include "model/records/layers/crop.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {

// A picture's size and the part of it a layer shows after its crop.
struct CroppedPicture {
    LayoutVec natural_size{};   // layout units
    std::array<float, 4> uv{};  // umin, vmin, umax, vmax
};

// A picture of `pixels` (width, height) cut by `crop`, measured for a canvas of reference
// height `reference_height`: at least one pixel stays on each side.
CroppedPicture cropped_picture(LayoutVec pixels, const CropPx& crop, double reference_height);

// A picture size in layout units as whole pixels of a canvas of `reference_height`: rounded to
// the nearest (halves away from zero) and held to 1..4294967295.
std::array<uint32_t, 2> whole_pixels(LayoutVec size, double reference_height);

// What a placed quad carries besides its place.
struct QuadLook {
    std::array<float, 4> uv{0, 0, 1, 1};
    std::array<float, 4> tint{1, 1, 1, 1};  // straight sRGB and opacity
    BlendMode blend = BlendMode::normal;
    // The layer's fade level, held to 0..1; it multiplies the tint's alpha.
    std::optional<float> fade_level;
};

// The quad of a layer: the picture's unit square through `transform`.
PlacedLayer place_layer_quad(const LayerTransform& transform, const QuadLook& look);

// A quad whose picture is padded by `margin_px` on every side for its effects, keeping the
// picture where it was: `picture` is the shown picture in layout units, `reference_height` the
// canvas's.
PlacedLayer place_layer_quad_with_margin(const LayerTransform& transform, const QuadLook& look,
                                         double margin_px, LayoutVec picture,
                                         double reference_height);

// A placed layer drawn from its picture padded by `border` pixels on every side (its filters draw
// there): the quad, and a look's local corners, grow by the border so the picture keeps its place
// and size, and the crop moves into the padded picture. `width` x `height` is the picture before
// the padding, in pixels.
void grow_layer_for_border(PlacedLayer& layer, double border, double width, double height);

// A scene without a layout of its own on the target canvas, shown as its picture fitted into the
// middle of that canvas: `scene_frame` is the scene's frame on the main canvas, in the target's
// layout units; `target_aspect` the target canvas's width over height.
PlacedLayer fitted_scene_quad(const Uuid& scene, LayoutVec scene_frame, double target_aspect);

}  // namespace tandra::render
