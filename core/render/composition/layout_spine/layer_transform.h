#pragma once
// Where a layer's picture goes: the affine map of the picture's unit square into the layout
// (layout units: heights of the frame, origin top left, y downward), and the part of the
// picture left visible when the layer is cut to its box.

#include <array>
#include <cstdint>

#include "model/records/layers/placement.h"

namespace tandra::render {

using LayoutVec = std::array<double, 2>;

struct LayerTransform {
    LayoutVec x_axis{};  // where the picture's (1, 0) goes
    LayoutVec y_axis{};  // where (0, 1) goes
    LayoutVec origin{};  // where (0, 0) goes
    LayoutVec picture_size{};  // the picture's size divided by the frame height
    bool clipped = false;
    LayoutVec window_min{0, 0};  // picture coordinates, read only when clipped
    LayoutVec window_max{1, 1};

    // A picture point (x, y) in 0..1 in layout units.
    LayoutVec apply(double x, double y) const {
        return {origin[0] + x * x_axis[0] + y * y_axis[0],
                origin[1] + x * x_axis[1] + y * y_axis[1]};
    }
};

// The transform of a layer placed by `placement` showing a picture of `picture` (layout units)
// in a frame of `frame` (a canvas's frame is aspect x 1). A "dynamic" source's own fit and
// alignment are applied to the placement's bounds by the caller beforehand.
LayerTransform layer_transform(const Placement& placement, LayoutVec picture, LayoutVec frame);

// A clipped transform narrowed to its visible window, with the UV rectangle (umin, vmin, umax,
// vmax) cut in the same proportions; an unclipped one unchanged.
struct NarrowedLayer {
    LayerTransform transform;
    std::array<float, 4> uv{};
};
NarrowedLayer narrowed_to_window(const LayerTransform& transform, std::array<float, 4> uv);

}  // namespace tandra::render
