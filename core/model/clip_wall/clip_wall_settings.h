#pragma once
// The typed view of a clip wall's settings (a source of type "tandra.clip_wall"), read from its
// property bag with every default and clamp applied, together with its working state. It is
// rebuilt whenever it is needed (the renderer reads it for every frame) and never fails: an
// unusable property takes its default.

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "json/record.h"
#include "json/value.h"
#include "model/clip_wall/clip_wall_state.h"
#include "model/records/layers/look.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"

namespace tandra {

inline constexpr std::string_view clip_wall_type_id = "tandra.clip_wall";

// How often a clip or a folder comes up, most often first.
enum class Often : uint8_t { always, often, sometimes, rarely, very_rarely };
template <std::same_as<Often> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Often", "always", "often", "sometimes", "rarely", "very_rarely");
}

// Exactly one of the five words (case counts), else none.
std::optional<Often> parse_often(std::string_view word);

// What frames each tile: a thin dark monitor bezel, nothing, or a saved border preset.
struct ThinBezel {
    friend bool operator==(const ThinBezel&, const ThinBezel&) = default;
};
struct NoBezel {
    friend bool operator==(const NoBezel&, const NoBezel&) = default;
};
using Bezel = std::variant<ThinBezel, NoBezel, Look>;

enum class WallTiling : uint8_t { auto_, grid };
enum class WallSound : uint8_t { none, focused };
enum class ClipOrder : uint8_t { name, date, shuffle };

using OftenMap = std::map<std::string, Often, std::less<>>;

struct ClipWallSettings {
    std::optional<std::pair<double, double>> size;  // width, height; both above 0
    WallState state;
    Bezel bezel = ThinBezel{};
    std::string folder;
    uint64_t seed = 1;
    double tile_aspect = 16.0 / 9.0;
    double gap = 14;         // pixels
    double radius = 6;       // pixels
    double bezel_width = 5;  // pixels
    Rgba bezel_color{0.055f, 0.059f, 0.071f, 1.0f};
    double tile_dim = 0.1;
    double wall_dim = 0.2;
    double vignette = 0.6;
    Rgba background{0.0f, 0.0f, 0.0f, 1.0f};
    double drift_dir = 180;   // degrees, 0 (inclusive) to 360 (exclusive)
    double drift_speed = 36;  // pixels per second
    double push_in = 0.06;
    double push_period_s = 45;
    Rgba highlight_color{1.0f, 1.0f, 1.0f, 0.9f};
    double highlight_strength = 0.35;
    double others_dim = 0.7;
    double focus_ms = 1400;
    double stagger = 0;      // fraction of a tile
    double speed = 1;        // playback rate
    double reshuffle_s = 0;  // 0: off
    double big_share = 0;
    double crop_left = 0;
    double crop_top = 0;
    double crop_right = 0;
    double crop_bottom = 0;
    OftenMap clip_often;  // never holds "always"
    OftenMap folder_often;
    double rare_gap_s = 60;
    uint32_t rows = 5;
    uint32_t cols = 6;
    WallTiling tiling = WallTiling::auto_;
    bool proxies = true;
    bool unswap_offscreen = false;
    bool random_start = false;
    WallSound sound = WallSound::none;
    ClipOrder order = ClipOrder::name;

    friend bool operator==(const ClipWallSettings&, const ClipWallSettings&) = default;
};

ClipWallSettings clip_wall_settings(const PropertyBag& bag);

// One member of "clip_often" or "folder_often" as a (path, how often) entry, or none when it is
// skipped: a value that is not one of the words, "always" outside the folder map, or a name
// that is empty once its slashes are normalised.
std::optional<std::pair<std::string, Often>> read_frequency_entry(std::string_view name,
                                                                  const json::Value& value,
                                                                  bool folder_map);

// Backslashes become slashes, then leading and trailing slashes go.
std::string normalise_often_path(std::string_view name);

// One folder level: no slash, and neither "." nor ".."; the empty text counts.
bool is_single_folder_name(std::string_view text);

// What frames each tile, as a look record; none for no frame at all.
std::optional<Look> tile_frame(const ClipWallSettings& settings);
// How far that frame's border reaches into the tile.
double tile_frame_inset(const ClipWallSettings& settings);

// The part of a clip's picture shown, in texture coordinates (left, top, right, bottom).
std::array<double, 4> crop_rect(const ClipWallSettings& settings);

// How much of the picture is left at (x, y) of a w by h frame after the vignette, 0 to 1.
double vignette_factor(const ClipWallSettings& settings, double x, double y, double w, double h);

// The height of the proxy copy played in a tile shown h pixels high.
uint32_t proxy_height(double shown_height_px);

// Whether the file name has one of the wall's video extensions (ASCII letter case ignored).
bool is_video_file(std::string_view path);

}  // namespace tandra
