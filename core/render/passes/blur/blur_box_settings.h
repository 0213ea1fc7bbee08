#pragma once
// The look of a blur box ("tandra.blur_box"): what it does to whatever lies under its box, read
// from the source's property bag with every value defaulted, cleaned of numbers that are not
// finite, clamped to its range and, for lengths, multiplied by the caller's scale.

#include <array>
#include <cstdint>

#include "model/records/values/property_bag.h"

namespace tandra::render {

// 0 soft, 1 box, 2 motion, 3 zoom, 4 spin, 5 pixelate.
enum class BlurBoxKind : uint8_t { soft = 0, box = 1, motion = 2, zoom = 3, spin = 4, pixelate = 5 };

struct BlurBoxSettings {
    double strength = 24;       // "radius", 0 to 400, scaled
    double angle = 0;           // radians
    double block = 16;          // pixelate block, 2 to 256, scaled
    double feather_across = 0;  // 0 to 400, scaled
    double feather_down = 0;
    std::array<float, 3> tint{1, 1, 1};  // sRGB, each 0 to 1
    float tint_amount = 0;               // 0 to 1
    float brightness = 0;                // -1 to 1
    float opacity = 1;                   // 0 to 1
    uint8_t kind = 0;                    // BlurBoxKind

    friend bool operator==(const BlurBoxSettings&, const BlurBoxSettings&) = default;
};

// "kind" as an Enum or Text value, compared byte by byte ("box", "motion", "zoom", "spin",
// "pixelate"); anything else is soft.
uint8_t read_blur_box_kind(const PropertyBag& bag);

// Numbers are Int or Float values; another kind, an absent key or a number that is not finite
// gives the default. Lengths are clamped first, then multiplied by `scale`.
BlurBoxSettings read_blur_box_settings(const PropertyBag& bag, double scale);

}  // namespace tandra::render
