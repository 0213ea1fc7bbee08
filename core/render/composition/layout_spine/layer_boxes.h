#pragma once
// Where every drawn layer of a scene is on the top frame, the layers of nested scenes included:
// its bounding box and the affine map from its picture's texture coordinates to the top frame's
// layout units, in walk order (each layer before the layers of the scene it shows). A scene
// already being walked is not entered again, so scenes showing each other end.

#include <vector>

#include "render/composition/layout_spine/layer_measure.h"

namespace tandra::render {

// X axis, Y axis and origin of an affine map; the identity by default.
struct LayerMap {
    LayoutVec x_axis{1, 0};
    LayoutVec y_axis{0, 1};
    LayoutVec origin{0, 0};
    LayoutVec apply(double x, double y) const {
        return {origin[0] + x * x_axis[0] + y * y_axis[0],
                origin[1] + x * x_axis[1] + y * y_axis[1]};
    }
};

struct LayerBox {
    LayoutVec min{};
    LayoutVec max{};
    Uuid item;
    Uuid shows;    // the source or scene the layer shows
    LayerMap map;  // texture coordinates to top frame units
};

// The boxes of `scene`'s drawn layers on the context's drawing canvas, in a frame of `frame`.
std::vector<LayerBox> layer_boxes(const LayoutContext& context, const Uuid& scene, LayoutVec frame);

// The boxes of `scene` as the context's target canvas draws it: in the scene's own frame when it
// is laid out on the target canvas, else in the target's whole frame (aspect x 1).
std::vector<LayerBox> stinger_layer_boxes(const LayoutContext& context, const Uuid& scene);

}  // namespace tandra::render
