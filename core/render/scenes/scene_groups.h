#pragma once
// A scene and the scenes nested in it, as laid out for one frame: each group is one scene with
// its layers, the picture each plain layer draws, and its natural size. The nested groups come
// in the order they are drawn: every scene before any scene that shows it.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "render/layout/laid_out_scene.h"
#include "render/quads/quad_batches.h"

namespace tandra::render {

struct SceneGroup {
    Uuid scene;
    LaidOutScene layout;  // its width and height are set to the picture's when it is drawn
    std::vector<EntryPicture> pictures;  // per layer; a nested-scene layer's comes from its draw
    // What to draw, in order; empty: every layer whole.
    std::vector<LayerDrawEntry> entries;
    // Width and height in units of the drawn target's height.
    double natural_width = 16.0 / 9.0;
    double natural_height = 1;
    // The scene runs filters of its own over its picture, so it is never drawn pixel-exact.
    bool has_own_filters = false;
    // Layers a layer transition runs over, and layers drawn through item pictures: [first, end).
    std::vector<std::pair<uint64_t, uint64_t>> special_spans;
    std::vector<double> valued;  // an entry above 0 keeps the scene from being pixel-exact
};

struct SceneGroups {
    SceneGroup top;
    std::vector<SceneGroup> nested;
};

}  // namespace tandra::render
