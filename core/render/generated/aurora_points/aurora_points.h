#pragma once
// The colour and strength of every aurora point each frame: from the layer's palette (sRGB stops
// read at the point's palette place, turned into linear light), or from the pictures of the
// sources it watches, sampled around the point. Both end normalised: the brightest channel is 1
// and the strength is a smoothstep over the sRGB brightness from 0.02 to 0.35.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace tandra::render {

enum class AuroraEdges : uint8_t { top = 0, bottom = 1, left = 2, right = 3, all = 4 };

// "top", "left", "right", "all"; anything else (a missing value too) is bottom.
AuroraEdges aurora_edges(std::optional<std::string_view> setting);

// Linear red, green, blue and coverage 0 ... 1.
using AuroraSample = std::array<float, 4>;

struct AuroraWeightedEntry {
    size_t picture = 0;
    float weight = 0;
    float x = 0, y = 0;
};
struct AllAuroraPictures {};
using AuroraSampling = std::variant<AllAuroraPictures, size_t, std::vector<AuroraWeightedEntry>>;

struct AuroraPoint {
    float palette = 0;   // 0 ... 1 along the palette
    float x = 0, y = 0;  // 0 ... 1 on the canvas
    AuroraSampling sampling;
};

// Red, green, blue (brightest 1) and strength.
using AuroraPointColour = std::array<float, 4>;

// White at strength 0 for a peak at most 1e-6; else the colour over its peak and the strength
// of the peak's sRGB brightness.
AuroraPointColour normalise_aurora_colour(float r, float g, float b);

std::vector<AuroraPointColour> aurora_palette_colours(std::span<const AuroraPoint> points,
                                                      std::span<const std::array<float, 3>> stops,
                                                      AuroraEdges edges);

// The sample of watched picture `picture` at (x, y); none when it is missing or not there yet.
using AuroraPictureSampler =
    std::function<std::optional<AuroraSample>(size_t picture, float x, float y)>;

std::vector<AuroraPointColour> aurora_react_colours(std::span<const AuroraPoint> points,
                                                    size_t picture_count,
                                                    const AuroraPictureSampler& sample);

}  // namespace tandra::render
