#pragma once
// A scene laid out for drawing: its layers in draw order (bottom first), each placed in layout
// units (y from 0 at the top to 1 at the bottom of the canvas, x from 0 to the canvas aspect).

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "render/card/shaders/layer_quad_program.h"

namespace tandra::render {

using LayoutPoint = std::array<double, 2>;
using CornerUvs = std::array<std::array<float, 2>, 4>;

struct PlacedLayer {
    // A live source (a source with a live record in the renderer) shows here.
    std::optional<Uuid> live_source;
    // A plain picture, whose straight alpha may still paint its rectangle fully.
    bool plain_picture = true;
    // The layer shows this scene's picture, drawn first in the same frame.
    std::optional<Uuid> nested_scene;
    // (left, top), (right, top), (right, bottom), (left, bottom)
    std::array<LayoutPoint, 4> corners{};
    std::array<float, 4> crop{0, 0, 1, 1};  // left, top, right, bottom of the picture
    std::array<float, 4> tint{1, 1, 1, 1};  // straight sRGB and opacity
    std::array<float, 4> depth{1, 1, 1, 1};
    std::array<float, 4> shade{1, 1, 1, 1};
    std::array<float, 2> blur{};
    uint8_t pipeline = 0;  // blend mode: index into the quad pipelines
    std::optional<Look> look;
    // Corner positions in frame units from the layer's top left, with a look.
    std::array<std::array<float, 2>, 4> local{};
};

struct LaidOutScene {
    std::vector<PlacedLayer> layers;
    std::unordered_map<uint64_t, CornerUvs> crop_overrides;  // by layer index
    double width = 1920;                                     // canvas pixels
    double height = 1080;
    std::unordered_set<uint64_t> never_opaque;  // layers never taken to hide what is below
    // Layers drawn only into the clip masks of the layers clipped to them, never onto the target.
    std::unordered_set<uint64_t> mask_only;

    double aspect() const { return height > 0 ? width / height : 1.0; }
};

}  // namespace tandra::render
