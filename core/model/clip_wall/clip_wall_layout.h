#pragma once
// The geometry of a clip wall: an endless plane on which a pattern of cols by rows tiles repeats
// in every direction and drifts across the frame. Shared by the renderer (which draws every
// frame from it), by the wall's operations (which need the copy of a tile the viewer sees) and
// by the clip schedule. All lengths are frame units: the wall is laid out in a frame W wide and
// H high, with pixels_per_unit canvas pixels to one unit.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/clip_wall/clip_wall_state.h"

namespace tandra {

struct WallGrid {
    double pitch_x = 0;  // between the left edges of neighbouring columns
    double pitch_y = 0;  // between the top edges of neighbouring rows
    double tile_w = 0;
    double tile_h = 0;
    double x0 = 0;      // left edge of column 0 before drift
    double y0 = 0;      // top edge of row 0 before drift (half the gap)
    uint32_t cols = 1;  // of the repeating pattern
    uint32_t rows = 1;
    double stagger_shift = 0;  // of the shifted rows
    double big_share = 0;
    uint64_t seed = 0;
    uint32_t band = 1;  // rows per stagger band: 2 with big tiles
    friend bool operator==(const WallGrid&, const WallGrid&) = default;
};

// left, top, right, bottom
using WallRect = std::array<double, 4>;

struct TileDraw {
    bool fading = false;  // a put-back swap still fading out here
    Uuid fading_node;
    float fading_level = 0;
    int64_t col = 0;
    int64_t row = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    uint32_t tile = 0;
    float highlight = 0;
    float dim = 0;
    float finish = 0;  // hand-over to the scene of a focused or pulled-back tile
    float build = 1;   // brightness during a build-out; 1 without one
    bool swapped = false;
    Uuid swapped_node;
    friend bool operator==(const TileDraw&, const TileDraw&) = default;
};

struct WallFrame {
    std::vector<TileDraw> tiles;  // rows top to bottom, columns left to right
    WallRect camera{};            // min x, min y, max x, max y
    double zoom = 1;              // push-in times camera zoom
    friend bool operator==(const WallFrame&, const WallFrame&) = default;
};

// How the unpushed wall lands in the output frame at one moment: a point p of the wall goes to
// ((p - centre) * push + centre - camera_min) * camera_zoom.
struct WallView {
    WallGrid grid;
    std::pair<double, double> drift;  // the drift offset
    double push = 1;
    std::pair<double, double> centre;
    std::pair<double, double> camera_min;
    double camera_zoom = 1;
    double width = 0;  // of the output frame
    double height = 0;
};

WallGrid wall_grid(const ClipWallSettings& settings, double width, double height,
                   double pixels_per_unit);

// The one wrap-around rule for tile numbers given by operators and clients: tile 0 counts as
// tile 1 and a number beyond the pattern's tiles wraps around. The result is from 1 to
// cols * rows.
uint32_t wrap_tile(const WallGrid& grid, uint32_t tile);
// Whether two given tile numbers name the same tile of the pattern.
bool same_tile(const WallGrid& grid, uint32_t a, uint32_t b);

// cols * floormod(row, rows) + floormod(col, cols) + 1: every copy has the same number.
uint32_t tile_number(const WallGrid& grid, int64_t col, int64_t row);

// Whether the two-by-two block holding (row, col) is one big tile (seeded by the grid's seed).
bool block_is_big(const WallGrid& grid, int64_t row, int64_t col);

struct BigCell {
    bool big = false;
    int64_t col = 0;  // the big tile's origin
    int64_t row = 0;
    friend bool operator==(const BigCell&, const BigCell&) = default;
};
BigCell big_cell(const WallGrid& grid, int64_t col, int64_t row);

// The numbers of one pattern's tiles in row-major order; a big tile is listed once, by its
// origin. Empty for a grid without columns or rows.
std::vector<uint32_t> pattern_tiles(const WallGrid& grid);
inline std::vector<uint32_t> clip_wall_tile_origins(const WallGrid& grid) {
    return pattern_tiles(grid);
}

WallRect tile_rect(const WallGrid& grid, double offset_x, double offset_y, int64_t col,
                   int64_t row);

std::pair<double, double> drift_offset(const ClipWallSettings& settings, double width,
                                       double height, double pixels_per_unit, int64_t now_ms);

// (col, row) of the copy of `tile` whose centre is nearest the middle of the frame.
TileCopy nearest_copy(const ClipWallSettings& settings, const WallGrid& grid, double width,
                      double height, double pixels_per_unit, uint32_t tile, int64_t now_ms);

WallView wall_view(const ClipWallSettings& settings, double width, double height,
                   double pixels_per_unit, int64_t now_ms);

WallFrame wall_frame(const ClipWallSettings& settings, double width, double height,
                     double pixels_per_unit, int64_t now_ms);

// How far the view is into a focus that ends with a scene switch, 0 to 1.
double finish_progress(const ClipWallSettings& settings, int64_t now_ms);

struct SoundTile {
    uint32_t tile = 0;
    double level = 0;  // fade-in, 0 to 1
    friend bool operator==(const SoundTile&, const SoundTile&) = default;
};
// Which tile the wall's sound comes from, when its sound follows the focus.
std::optional<SoundTile> sound_tile(const ClipWallSettings& settings, int64_t now_ms);

// With unswap_offscreen on, whether the copy `tiles` holds for `tile` still overlaps the output
// (touching an edge is off screen); every other tile counts as on screen.
bool tile_on_screen(const ClipWallSettings& settings, const std::map<uint32_t, TileCopy>& tiles,
                    const WallView& view, uint32_t tile);

// The smootherstep curve t^3 (10 - 15t + 6t^2) with t limited to 0..1 (NaN counts as 0).
double smootherstep(double t);

}  // namespace tandra
