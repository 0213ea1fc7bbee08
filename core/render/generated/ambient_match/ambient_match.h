#pragma once
// The stateless arithmetic of the ambient match effect, which tints its layer with the colour of
// the pictures it follows. Colours are linear red, green, blue; a sample adds its coverage and
// holds its colour premultiplied by it. Encoding and decoding are the sRGB curves; luminance is
// 0.2126 r + 0.7152 g + 0.0722 b. Half precision for the tint texture is `half_float`
// (render/common/conversions).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/filter.h"
#include "render/common/colours/ambient_colours.h"

namespace tandra::render {

struct AmbientMatchSettings {
    std::vector<Uuid> follow;
    float strength = 0.6f;     // 0..1
    float ease = 3.0f;         // seconds, 0.1..60
    float ceiling = 0.15f;     // 0..1
    float saturation = 0.6f;   // 0..1
    float blend = 0.25f;       // 0..1
    bool vivid = true;         // false only for "pick" "average"
    bool by_position = false;  // true only for "spread" "by_position"
    friend bool operator==(const AmbientMatchSettings&, const AmbientMatchSettings&) = default;
};

// The numbers at `time_ms` (a running fade applied; INT64_MAX for the stored values), each taking
// its default when it is missing, no number or not finite, then clamped. "pick" and "spread" count
// only as the exact enum or text words.
AmbientMatchSettings read_ambient_settings(const Filter& effect, int64_t time_ms);

// The "follow" list: a text or enum of comma-separated ids (ids that don't parse, and repeats,
// are skipped), or one node reference.
std::vector<Uuid> ambient_follow_list(const PropertyBag& props);

using LinearColour = std::array<float, 3>;

// One picture's colour from its grid of samples; none for a mostly see-through or black picture.
std::optional<LinearColour> estimate_sample_color(std::span<const AmbientSample> samples,
                                                  bool vivid);

// The tint of unit luminance from the colours' mean, its saturation held to `saturation`; none
// for no colours, white for black or grey-dark means.
std::optional<LinearColour> tint_from_colors(std::span<const LinearColour> colors,
                                             float saturation);

struct SpreadBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One weight per box, summing to 1: falloff_weights of the boxes' distances d from (x, y)
// past the nearest, e^(-(d - nearest) / falloff), normalised.
std::vector<double> spread_weights(double x, double y, std::span<const SpreadBox> boxes,
                                   double falloff);

// The value at index count / 2 of the channel sorted ascending; the list must not be empty.
float channel_median(std::span<const LinearColour> samples, size_t channel);

}  // namespace tandra::render
