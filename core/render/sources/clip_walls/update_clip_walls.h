#pragma once
// The renderer's clip walls from frame to frame: once per frame, before the layers are drawn,
// every clip-wall source of the collection gets its state brought up to date: its folder
// listings, its clip list and weights, the players of the clips its tiles show now or soon (with
// their frames uploaded) and the sound of its focused or highlighted tile.

#include <chrono>
#include <cstdint>
#include <unordered_set>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/sources/clip_walls/clip_wall_services.h"
#include "render/sources/clip_walls/clip_wall_state.h"

namespace tandra::render::clip_walls {

using SourceIdSet = std::unordered_set<Uuid, UuidHash>;

// What the renderer keeps for its walls.
struct ClipWalls {
    ClipWallTable table;
    // Sources that count as shown although no canvas draws them this frame.
    SourceIdSet kept_sources;
};

struct WallFrameTime {
    int64_t now_ms = 0;                   // the frame's time, Unix milliseconds
    std::chrono::nanoseconds monotonic{};  // the same moment on the monotonic clock
};

// `shown` holds the ids of the sources on screen in this frame. Changes only the wall table, the
// clips' textures and the walls' audio (through `services`).
void update_clip_walls(ClipWalls& walls, const ModelState& snapshot, const SourceIdSet& shown,
                       const WallFrameTime& time, const ClipWallServices& services);

}  // namespace tandra::render::clip_walls
