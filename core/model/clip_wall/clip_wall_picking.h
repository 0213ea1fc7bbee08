#pragma once
// Picking one tile of a clip wall without naming it, for automation steps and remote control:
// the tile nearest the middle of the picture, or a random one, counting only tiles the audience
// can see. The wall's item is found on the main canvas through nested scenes, every tile of its
// frame is mapped onto the canvas, and the tiles inside a margin are kept. With no scene given,
// the main canvas's program scene is searched. Canvas coordinates
// are in units of the canvas height: x from 0 to the aspect A, y from 0 (top) to 1.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"
#include "model/records/layers/turn3d.h"

namespace tandra {

using CanvasPoint = std::pair<double, double>;

struct VisibleTile {
    uint32_t tile = 0;
    std::array<CanvasPoint, 4> corners{};  // top-left, top-right, bottom-right, bottom-left
    friend bool operator==(const VisibleTile&, const VisibleTile&) = default;
};

// One level of placement: a source point (u, v), each 0 to 1 across the source, lands at
// offset + u * column0 + v * column1 in the parent, in units of the parent frame's height, and
// then through the item's 3-D turn when it has one.
struct ItemPlacement {
    CanvasPoint column0{};
    CanvasPoint column1{};
    CanvasPoint offset{};
    bool tilted = false;
    Turn3d tilt;
    std::pair<double, double> parent_frame{};  // width, height
    friend bool operator==(const ItemPlacement&, const ItemPlacement&) = default;
};

// From the wall's own item (first) up to the item in the top scene (last).
using PlacementChain = std::vector<ItemPlacement>;

std::vector<VisibleTile> visible_wall_tiles(const ModelState& state, std::optional<Uuid> scene,
                                            const Uuid& wall, int64_t now_ms, double margin,
                                            bool partly);

std::optional<uint32_t> centre_wall_tile(const ModelState& state, std::optional<Uuid> scene,
                                         const Uuid& wall, int64_t now_ms, double margin,
                                         bool partly);

// With a seed the same visible tiles always give the same tile; without, a fresh random one.
std::optional<uint32_t> random_wall_tile(const ModelState& state, std::optional<Uuid> scene,
                                         const Uuid& wall, int64_t now_ms, double margin,
                                         bool partly, std::optional<uint64_t> seed);

// Depth-first through the scene's visible items, at most 16 nested levels below `scene`.
std::optional<PlacementChain> wall_placement_chain(const ModelState& state, const Uuid& scene,
                                                   const Uuid& wall, const Uuid& canvas,
                                                   double aspect, int64_t now_ms, int depth);

std::optional<ItemPlacement> item_placement(const Item& item, double source_w, double source_h,
                                            double frame_w, double frame_h, int64_t now_ms);

// A source point through one placement.
CanvasPoint place_point(const ItemPlacement& placement, CanvasPoint point);

}  // namespace tandra
