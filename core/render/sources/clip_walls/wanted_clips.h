#pragma once
// Which clips of a wall must be playing now or soon, and at what decode height.

#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace tandra::render::clip_walls {

// The tile layout as the renderer needs it; lengths in units of the wall's height.
struct WallTiling {
    double tile_height = 0;
    double row_pitch = 0;
    uint32_t columns = 1;
    uint32_t rows = 1;
    double big_share = 0;
    uint64_t layout_seed = 0;
};

// What one tile shows: its number (from 1), the clip now and the clip it is swapping to, and
// the clip it will show 1500 ms from now (indices into the clip list).
struct TileClips {
    uint32_t tile = 0;
    std::optional<uint32_t> now;
    std::optional<uint32_t> swapping_to;
    std::optional<uint32_t> soon;
};

// Every wanted clip with the height class of the tallest tile that wants it (a big tile is one
// row pitch taller). `canvas_height` is the main canvas's height in pixels.
std::map<uint32_t, uint32_t> wanted_clip_classes(const WallTiling& tiling, double canvas_height,
                                                 std::span<const TileClips> tiles);

// The main canvas as the wall driver takes it: its height, its aspect (at least 0.000001) and
// its reference height (at least 1); 1080, 16/9 and 1080 without a main canvas.
struct CanvasGeometry {
    double height = 1080;
    double aspect = 16.0 / 9.0;
    double reference_height = 1080;

    friend bool operator==(const CanvasGeometry&, const CanvasGeometry&) = default;
};
struct CanvasSize {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t reference_height = 0;
};
CanvasGeometry canvas_geometry(std::optional<CanvasSize> main_canvas);

}  // namespace tandra::render::clip_walls
