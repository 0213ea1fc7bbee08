#pragma once
// Which clip each tile of a clip wall shows, and when. Nothing of it is stored: from the
// settings, the state and the time every tile's clip (and the clip it cross-fades from) follows,
// so every renderer and every frame agree. Neighbouring tiles avoid showing the same clip, every
// tile moves on now and then (by itself every reshuffle_s seconds, or in a ripple when reshuffle
// is pressed), and rare clips turn up in one tile at a time, about rare_gap_s apart.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/siphash13.h"
#include "model/clip_wall/clip_wall_layout.h"
#include "model/clip_wall/clip_wall_settings.h"

namespace tandra {

// A video file of the wall.
struct WallClip {
    std::string path;
    int64_t modified = 0;  // modification time
    friend bool operator==(const WallClip&, const WallClip&) = default;
};

// The SplitMix64 output function for the state x.
uint64_t splitmix(uint64_t x);

// Name order: the lower-cased paths byte for byte, then the paths as written.
bool clip_name_order(const WallClip& a, const WallClip& b);
// Date order: the modification time alone (the list is name-sorted first).
bool clip_date_order(const WallClip& a, const WallClip& b);

// The clips in the wall's order: by name, then by date or seeded shuffle when asked.
std::vector<WallClip> order_clips(std::vector<WallClip> clips, ClipOrder order, uint64_t seed);

// Copies of the names, in the order given.
std::vector<std::string> clip_names_in_order(std::span<const std::string_view> names);

double often_weight(Often often);

// The clip's path relative to the wall's folder, with forward slashes.
std::string relative_clip_path(std::string_view folder, std::string_view path);

double clip_weight(const ClipWallSettings& settings, std::string_view path);
std::vector<double> clip_weights(const ClipWallSettings& settings,
                                 std::span<const std::string> paths);

struct RareClip {
    size_t clip = 0;      // index into the clip list
    double relative = 0;  // weight over the largest weight
    friend bool operator==(const RareClip&, const RareClip&) = default;
};

struct ClipSplit {
    std::vector<double> weights;  // per clip, in clip order
    std::vector<size_t> regular;  // clip indexes
    std::vector<RareClip> rare;
    friend bool operator==(const ClipSplit&, const ClipSplit&) = default;
};

ClipSplit split_clips(std::span<const double> weights);

struct TileClip {
    size_t clip = 0;                 // index into the clip list
    std::optional<size_t> previous;  // the clip it is cross-fading from
    float previous_weight = 0;       // 1 down to 0
    friend bool operator==(const TileClip&, const TileClip&) = default;
};

// The clip of tile number `tile` at now_ms; none for tile 0 or without regular clips.
std::optional<TileClip> tile_clip(const ClipWallSettings& settings, const WallGrid& grid,
                                  uint32_t tile, const ClipSplit& split, int64_t now_ms);

// How far into the clip its playback starts, 0 to 59999 ms (0 unless random_start is on).
int64_t start_offset_ms(const ClipWallSettings& settings, std::string_view path);

// The keys of a frequency map that name one folder level, in key order.
std::vector<std::string> plain_folder_names(const OftenMap& folders);
// The folder_often entries that name a folder directly inside the wall's folder.
std::vector<std::string> special_folders(const ClipWallSettings& settings);

// Clip position k of [first, last] goes to slot ((k * slots) div max(clips, 1) + rotation) mod
// slots, times step: clips spread evenly over a cycle. A slot count below 1 counts as 1.
std::vector<int64_t> spread_slots(int64_t slots, int64_t clips, int64_t rotation, int64_t step,
                                  int64_t first, int64_t last);

}  // namespace tandra
