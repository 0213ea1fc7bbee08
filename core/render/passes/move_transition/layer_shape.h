#pragma once
// A layer's outline in layout units as the Move transition morphs it: its rounding (the corners
// and border of its look), its frame (top-left corner, width, height, turn) and its keep-inside
// amount. Shapes are interpolated between two placements and carried through the affine maps of
// nested layers.

#include <optional>

#include "model/records/layers/look.h"
#include "render/composition/layout_spine/layer_transform.h"

namespace tandra::render {

struct LayerShape {
    std::optional<Look> rounding;  // none: square corners and no border
    LayoutVec corner{};            // the top-left corner
    double width = 0;
    double height = 0;
    double angle = 0;  // radians
    double keep_inside = 0;

    friend bool operator==(const LayerShape&, const LayerShape&) = default;
};

// The shape at t between a and b: exactly a at t <= 0 and b at t >= 1; between them the frame
// and keep-inside amount blend, the turn goes the short way round and the roundings blend (a
// side without one counting as four zero corners; a rounding that reaches square rounded
// corners from a side that had none is dropped). `extra` (a glide's arc and settle) then maps
// the result.
LayerShape interpolate_layer_shape(double t, const std::optional<LayerTransform>& extra,
                                   const LayerShape& a, const LayerShape& b);

// b's rounding with its radii, border width and glow blended from a's, border colours paired
// by index. Only b present: b. b absent: none, at once.
std::optional<Look> interpolate_shape_rounding(const std::optional<Look>& a,
                                               const std::optional<Look>& b, double t);

// A nested layer's rounding in the outer layout: its radii, border width and glow scaled by the
// map's uniform scale over `reference_scale`. None when the map is not a turn with one scale.
std::optional<Look> carry_rounding_through_scale(const Look& rounding, const LayerTransform& map,
                                                 double reference_scale);

// The shape mapped by an affine map: the corner moved, width and turn from the mapped width
// side, height from the part of the mapped height side across it (skew dropped); radii and
// keep-inside scaled by the square root of the map's area scale, the border kept.
LayerShape transform_layer_shape(const LayerShape& shape, const LayerTransform& map);

}  // namespace tandra::render
