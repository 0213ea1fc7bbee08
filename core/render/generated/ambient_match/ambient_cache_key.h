#pragma once
// The text a layer's cached effect pictures are keyed by as far as ambient match effects go: it
// changes whenever anything the layer shows of the ambient tints changes. For each ambient match
// filter of the layer, in order (enabled or not): its tint as "r,g,b,w;" with four decimals, or
// "-;" without one; and for an effect that spreads by position, "@" with its layer's transform
// and each followed picture's tint and box, or "@-" when it has no spread data.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/records/sources/filter.h"

namespace tandra::render {

// An effect's eased tint now: red, green, blue and its weight.
struct AmbientTintNow {
    float red = 1, green = 1, blue = 1, weight = 0;
};

// What the by-position pass draws with: up to eight followed pictures' boxes and tints, the
// owner layer's transform (a, b, c, d, tx, ty) on the canvas, and the falloff.
struct SpreadTint {
    std::array<double, 4> box{};  // x0, y0, x1, y1 in canvas heights
    float red = 1, green = 1, blue = 1;
    float k = 0;  // the tint's weight times the effect's strength
};
struct SpreadData {
    std::vector<SpreadTint> tints;  // 1 to 8
    std::array<double, 6> transform{};
    double falloff = 0;
};

using TintOf = std::function<std::optional<AmbientTintNow>(const Uuid& filter)>;
using SpreadOf = std::function<std::optional<SpreadData>(const Filter& filter)>;

std::string ambient_cache_key(std::span<const Filter> filters, const TintOf& tint_of,
                              const SpreadOf& spread_of);

}  // namespace tandra::render
