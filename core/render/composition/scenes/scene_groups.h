#pragma once
// A scene and the scenes nested in it, as laid out for one frame: each group is one scene with
// its layers, the picture each plain layer draws, and its natural size. The nested groups come
// in the order they are drawn: every scene before any scene that shows it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "render/card/textures/gpu_picture.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/composition/quads/quad_batches.h"
#include "render/frame/canvas_state/canvas_layer_state.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

// An entry of a scene's filter list, as much of it as drawing the scene reads.
struct SceneFilter {
    std::string type_id;
    bool enabled = true;
};

// The layers [first, end) one item produced, drawn through the item's own picture.
struct ItemSpan {
    Uuid item;
    uint64_t first = 0;
    uint64_t end = 0;
    ItemPlace place;
    std::string filter_settings;
};

// Layers [first, end) an item's show or hide animation runs over with a pack transition.
struct LayerTransitionRun {
    std::string pack;
    uint64_t first = 0;
    uint64_t end = 0;
    std::vector<std::array<float, 4>> rects;  // per layer from `first`: u0, v0, u1, v1
    double progress = 0;
    bool opaque_second = false;  // the transition's second picture is taken as opaque
};

// What a layer shows before any filter: the source and its picture as the layout found it.
struct LayerSourcePicture {
    Uuid source;
    GpuPicture picture;  // premultiplied
    uint32_t width = 0;
    uint32_t height = 0;
};

using CountKey = std::array<uint8_t, 24>;
using CountMap = std::map<CountKey, uint64_t>;

struct SceneGroup {
    Uuid scene;
    LaidOutScene layout;  // its width and height are set to the picture's when it is drawn
    std::vector<EntryPicture> pictures;  // per layer; a nested-scene layer's comes from its draw
    // What to draw, in order; empty: every layer whole.
    std::vector<LayerDrawEntry> entries;
    // Width and height in units of the drawn target's height.
    double natural_width = 16.0 / 9.0;
    double natural_height = 1;
    // The scene's own filter list (the scene as a source of the collection).
    std::vector<SceneFilter> filters;
    std::vector<ItemSpan> item_spans;
    // By layer: what it shows unfiltered; a layer past the end, or none, shows no source.
    std::vector<std::optional<LayerSourcePicture>> layer_sources;
    std::vector<LayerTransitionRun> layer_transitions;
    std::vector<double> valued;  // an entry above 0 keeps the scene from being pixel-exact
    // A clip wall of the collection lists the scene: it is needed at the full target height.
    bool in_clip_wall = false;
    // By laid-out layer index, as the layer list draws them: the layers clipped to the layers
    // under them, and the blur boxes' settings (lengths in units of the drawn picture's height).
    std::vector<LayerClipGroup> clip_groups;
    std::unordered_map<uint64_t, BlurBoxSettings> blur_boxes;
};

struct SceneGroups {
    SceneGroup top;
    std::vector<SceneGroup> nested;
    CountMap counts;     // added into the frame's counts before the top scene is drawn
    bool plain = false;  // the top scene is drawn whole: no lighting, no filters of its own
};

}  // namespace tandra::render
