#pragma once
// The effect passes' conversions that work on a whole group at once: the automatic key test over
// a source's filters, a colour packed into one 32-bit word, the chat overlay's four role colours,
// the colour matrix step of its icon tint, and the quad, sample-position and crop mappings. The
// one-channel formulas they share live beside the chat overlay (effect_formulas, unit_byte).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/records/sources/filter.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"
#include "render/common/selections/filter_selections.h"

namespace tandra::render {

// True at the first filter that is enabled, of a kind with a pass, and whose "key" is the
// enumeration word "auto" exactly (a plain text "auto" or "Auto" does not count).
// `kind_has_pass` is the filter kinds' own test (the scenes' list in use).
bool has_auto_key_filter(std::span<const Filter> filters, const FilterKindHasPass& kind_has_pass);

// Red in the lowest byte, alpha in the highest; each channel held at 0 (NaN too), 255 above 1,
// otherwise round(x * 255) with halves away from zero.
uint32_t color_to_rgba8(const Rgba& color);

// "host_color", "mod_color", "vip_color" and "sub_color" in that order, each as bytes when the
// property holds a colour value, else nothing.
std::array<std::optional<std::array<uint8_t, 4>>, 4> role_colors_rgba8(const PropertyBag& props);

// Three rows of three; row r gives output channel r as (m[r][0] v0 + m[r][1] v1) + m[r][2] v2
// in single precision.
using ColourMatrix3 = std::array<std::array<float, 3>, 3>;
std::array<float, 3> color_matrix_apply(const ColourMatrix3& m, const std::array<float, 3>& v);

// The chat overlay's card pattern blend, channel by channel: the source over the backdrop in the
// named mode ("multiply", "overlay", "soft-light"; any other name is the normal mode), mixed by
// `amount`.
std::array<float, 3> blend_rgb(float amount, const std::array<float, 3>& source,
                               std::string_view mode, const std::array<float, 3>& backdrop);

// Each channel divided by `divisor`, then sRGB-encoded. The divisor is the caller's: the ambient
// pass gives its brightest channel, at least 0.000001.
std::array<float, 3> normalized_linear_to_srgb(const std::array<float, 3>& linear, float divisor);

struct QuadPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const QuadPoint&, const QuadPoint&) = default;
};
using Quad = std::array<QuadPoint, 4>;

// x X + y Y + T for each corner, in their order: X and Y are the images of the unit vectors.
struct AffineMap {
    QuadPoint x_axis{1, 0};
    QuadPoint y_axis{0, 1};
    QuadPoint offset{0, 0};
};
Quad transform_quad(const Quad& quad, const AffineMap& map);

// ((i + 0.5) s + o) u cut to a 32-bit integer (saturating, NaN 0), less 32768 with wrap-around:
// with u = 65536 the 16.16 source position of destination pixel i's centre, half a pixel back.
std::array<int32_t, 3> sample_positions(const std::array<int32_t, 3>& indices, double scale,
                                        double offset, double unit);

// Four 16-bit values packed in one word, the first in the lowest bits, each over 10000.
std::array<double, 4> crop_from_ten_thousandths(uint64_t packed);

}  // namespace tandra::render
