#pragma once
// The settings of the outline, shadow, glow and neon filters, read from a filter's property bag
// with every value defaulted and clamped, and the parameter blocks of their passes. Pure: the
// passes themselves are in shape_filters.h.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/records/values/property_bag.h"
#include "render/card/shaders/filter_program.h"
#include "render/passes/blur_passes/blur_passes.h"

namespace tandra::render {

enum class OutlinePlacement : uint8_t { outer = 0, inner = 1, both = 2 };

struct OutlineSettings {
    std::array<float, 4> colour{0, 0, 0, 1};  // sRGB, straight
    float width = 4;                          // px, 0 to 96
    float opacity = 1;                        // 0 to 1
    float softness = 0;                       // px, 0 to 24
    OutlinePlacement placement = OutlinePlacement::outer;
    friend bool operator==(const OutlineSettings&, const OutlineSettings&) = default;
};
OutlineSettings read_outline_settings(const PropertyBag& props);

// One record for shadows and glows.
struct HaloSettings {
    std::array<float, 2> offset{0, 0};  // px
    std::array<float, 3> colour{0, 0, 0};
    float alpha = 0.8f;
    float radius = 16;  // px, at most 400
    friend bool operator==(const HaloSettings&, const HaloSettings&) = default;
};
// `lift`: the shadow's current lift from the frame's animation state (0 when none); a glow
// ignores it.
HaloSettings read_halo_settings(std::string_view type_id, const PropertyBag& props,
                                float lift = 0);

struct NeonFilterSettings {
    float width = 12;      // 1 to 96
    float thickness = 3;   // 1.5 to 12
    float core = 0.7f;     // 0 to 1
    int colour_from = 0;   // 0 the picture's colours, 1 one colour, 2 a gradient
    std::array<float, 3> colour{0.224f, 1.0f, 0.416f};
    std::array<float, 3> colour2{0.239f, 0.906f, 1.0f};
    float angle = 0;       // degrees
    float glow = 16;       // px, 0 to 200
    float strength = 0.8f; // 0 to 1
    bool outline_tube = false;
    bool flicker_on = false;
    int idle_flicker = 0;  // 2 occasional, 1 rare, 0 none
    friend bool operator==(const NeonFilterSettings&, const NeonFilterSettings&) = default;
};
NeonFilterSettings read_neon_filter_settings(const PropertyBag& props);

// Pixels a distance field searches each way: always 2 to 126, so no setting makes one pass
// search further than the program's own cap.
int outline_reach(float width, float softness);
int neon_reach(float width, float thickness);

// (outer width, inner width).
std::array<float, 2> outline_widths(const OutlineSettings& settings);

// Whether an outline draws at all: width at least 0.05, opacity and the colour's alpha above 0.
bool outline_draws(const OutlineSettings& settings);

// The two distance passes of one side: `first` reads the picture (alpha kind `alpha`), `second`
// reads the first's premultiplied output.
struct DistanceParams {
    FilterParams across;
    FilterParams down;
};
DistanceParams distance_params(int side, int reach, float alpha, uint32_t width, uint32_t height);

FilterParams outline_params(const OutlineSettings& settings, float alpha, uint32_t width,
                            uint32_t height);
// Modes 6 (outer) and 22 (inner): the halo laid under, or inside the edge of, the picture.
FilterParams halo_params(float mode, const HaloSettings& settings, float alpha, uint32_t width,
                         uint32_t height);
FilterParams neon_shape_params(const NeonFilterSettings& settings, float alpha, uint32_t width,
                               uint32_t height);
// `glowing`: a glow blur was drawn and is bound as the second picture.
FilterParams neon_lit_params(float flicker, const NeonFilterSettings& settings, bool glowing,
                             uint32_t width, uint32_t height);
// Whether the neon's glow blur runs.
bool neon_glows(const NeonFilterSettings& settings);

// A blur filter's settings: "direction" ("line" with "angle" in degrees, "spin" with "spin" in
// degrees, default 5, 0 to 180, "zoom", else plain), "radius" (default 12, 0 to 1000), the
// region when "region" is on ("region_left", "region_top", "region_right", "region_bottom" in
// from each edge, 0 to 1; "feather" 0 to 0.5, "feather_shift" -1 to 1, "invert"), a box blur
// when "kind" is "box", the centre ("center_x", "center_y", 0 to 1), fading edges when "edges"
// is "fade". Angles in radians.
DirectionalBlurSettings read_blur_filter_settings(const PropertyBag& props);
// A spin blur runs from an angle above 0.0001, every other kind from a radius of 0.5.
bool blur_filter_draws(const DirectionalBlurSettings& settings);

// Mode 7 at `width` x `height` for a mask picture of `mask_width` x `mask_height`: "kind"
// ("alpha" 0, "multiply" 2, "add" 3, "subtract" 4, else 1: the mask's mean of red, green and
// blue as alpha), "color" as a tint, "opacity"; the mask stretched over the picture with
// "stretch" on, else fitted inside it keeping its aspect and centred.
FilterParams image_mask_params(const PropertyBag& props, uint32_t width, uint32_t height,
                               uint32_t mask_width, uint32_t mask_height, float alpha);

}  // namespace tandra::render
