#pragma once
// A clip wall's tiles at one moment, as the wall is drawn: each tile's rectangle in the wall's
// frame, how far it is pushed in, its highlight, dim and opacity, and what it shows (a clip of
// the wall's list, cross-fading from the one before, or a node swapped into it).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/clip_wall/clip_wall_schedule.h"
#include "model/clip_wall/clip_wall_settings.h"

namespace tandra::render {

struct ShownClipTile {
    // The clip drawn first: the one the tile is leaving while a swap cross-fades, else its clip.
    size_t clip = 0;
    // The clip fading in over it, with its opacity.
    std::optional<size_t> incoming;
    float incoming_opacity = 0;
    friend bool operator==(const ShownClipTile&, const ShownClipTile&) = default;
};

struct ClipWallTile {
    uint32_t number = 0;  // the tile's number in the pattern, from 1
    // Minimum and maximum corners in the wall's frame (the frame is `width` x `height`).
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    float push_in = 0;  // 0..1: 1 covers the whole wall
    float highlight = 0;
    float dim = 0;
    float opacity = 1;
    // How much larger than at rest the wall is drawn (its push and camera zoom): the tile
    // frame's pixel lengths grow with it.
    double scale = 1;
    // How far the tile's picture stands in from its rectangle on every side, in wall units: its
    // frame's border lying inside its edge, grown with the wall's scale.
    double inset = 0;
    // A clip, or none when the wall has no clip for it (or a node is swapped in).
    std::optional<ShownClipTile> clip;
    std::optional<Uuid> node;     // a scene or source swapped into the tile
    std::optional<Uuid> overlay;  // a swapped node fading out over the tile
    float overlay_opacity = 0;
    friend bool operator==(const ClipWallTile&, const ClipWallTile&) = default;
};

struct ClipWallFrameSize {
    double width = 16.0 / 9.0;
    double height = 1;
};

// The wall's own size when its settings give one, else (max(canvas aspect, 1e-6), 1).
ClipWallFrameSize clip_wall_frame_size(const ClipWallSettings& settings, double canvas_aspect);

// The tiles on screen at `now_ms` in drawing order: a stable sort puts tiles being pushed in
// after the others, so the tile taking over the wall is drawn last. `reference_height` is the
// drawing canvas's (pixels per wall unit of height); `clips` the wall's clips as split for the
// schedule.
std::vector<ClipWallTile> clip_wall_tiles(const ClipWallSettings& settings, ClipWallFrameSize frame,
                                          double reference_height, int64_t now_ms,
                                          const ClipSplit& clips);

}  // namespace tandra::render
