#include "render/generated/aurora_points/aurora_points.h"

#include <algorithm>
#include <cmath>

#include "render/common/colours/srgb.h"

namespace tandra::render {
namespace {

float linear_of(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The average of every watched picture at the point; none without pictures.
std::optional<AuroraSample> all_pictures(size_t count, const AuroraPictureSampler& sample, float x,
                                         float y) {
    AuroraSample sum{};
    size_t found = 0;
    for (size_t i = 0; i < count; ++i) {
        if (auto s = sample(i, x, y)) {
            for (int c = 0; c < 4; ++c) {
                sum[c] += (*s)[c];
            }
            ++found;
        }
    }
    if (found == 0) {
        return std::nullopt;
    }
    for (float& c : sum) {
        c /= static_cast<float>(found);
    }
    return sum;
}

}  // namespace

AuroraEdges aurora_edges(std::optional<std::string_view> setting) {
    if (setting == "top") {
        return AuroraEdges::top;
    }
    if (setting == "left") {
        return AuroraEdges::left;
    }
    if (setting == "right") {
        return AuroraEdges::right;
    }
    if (setting == "all") {
        return AuroraEdges::all;
    }
    return AuroraEdges::bottom;
}

AuroraPointColour normalise_aurora_colour(float r, float g, float b) {
    float peak = -INFINITY;
    for (float c : {r, g, b}) {
        if (!std::isnan(c) && c > peak) {
            peak = c;  // a NaN channel never wins over a number
        }
    }
    if (!(peak > 1e-6f)) {
        return {1, 1, 1, 0};
    }
    const float v = srgb_encode(peak);
    const float a = std::clamp((v - 0.02f) / 0.33f, 0.0f, 1.0f);
    const float strength = a * a * (3 - 2 * a);
    auto channel = [&](float c) { return std::clamp(c / peak, 0.0f, 1.0f); };
    return {channel(r), channel(g), channel(b), strength};
}

std::vector<AuroraPointColour> aurora_palette_colours(std::span<const AuroraPoint> points,
                                                      std::span<const std::array<float, 3>> stops,
                                                      AuroraEdges edges) {
    std::vector<AuroraPointColour> out;
    out.reserve(points.size());
    for (const AuroraPoint& point : points) {
        float p = point.palette;
        if (edges == AuroraEdges::all) {
            p = 1 - std::fabs(2 * p - 1);
        }
        std::array<float, 3> colour{1, 1, 1};
        if (stops.size() == 1) {
            colour = stops[0];
        } else if (stops.size() > 1) {
            const float o = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(stops.size() - 1);
            const size_t i = std::min(static_cast<size_t>(std::floor(o)), stops.size() - 2);
            const float t = o - static_cast<float>(i);
            for (int c = 0; c < 3; ++c) {
                colour[c] = stops[i][c] + t * (stops[i + 1][c] - stops[i][c]);
            }
        }
        out.push_back(normalise_aurora_colour(linear_of(colour[0]), linear_of(colour[1]),
                                              linear_of(colour[2])));
    }
    return out;
}

std::vector<AuroraPointColour> aurora_react_colours(std::span<const AuroraPoint> points,
                                                    size_t picture_count,
                                                    const AuroraPictureSampler& sample) {
    std::vector<AuroraPointColour> out;
    out.reserve(points.size());
    for (const AuroraPoint& point : points) {
        std::optional<AuroraSample> got;
        if (const auto* index = std::get_if<size_t>(&point.sampling)) {
            got = *index < picture_count ? sample(*index, point.x, point.y) : std::nullopt;
            if (!got) {
                got = all_pictures(picture_count, sample, point.x, point.y);
            }
        } else if (const auto* entries =
                       std::get_if<std::vector<AuroraWeightedEntry>>(&point.sampling)) {
            AuroraSample sum{};
            float weights = 0;
            for (const AuroraWeightedEntry& e : *entries) {
                auto s = e.picture < picture_count ? sample(e.picture, e.x, e.y) : std::nullopt;
                if (!s) {
                    continue;
                }
                for (int c = 0; c < 4; ++c) {
                    sum[c] += e.weight * (*s)[c];
                }
                weights += e.weight;
            }
            if (weights > 1e-6f) {
                for (float& c : sum) {
                    c /= weights;
                }
                got = sum;
            } else {
                got = all_pictures(picture_count, sample, point.x, point.y);
            }
        } else {
            got = all_pictures(picture_count, sample, point.x, point.y);
        }
        const AuroraSample s = got.value_or(AuroraSample{0, 0, 0, 0});
        const float h = std::clamp(s[3], 0.0f, 1.0f);
        if (!(h > 0.001f)) {
            out.push_back({1, 1, 1, 0});
            continue;
        }
        AuroraPointColour colour = normalise_aurora_colour(s[0] / h, s[1] / h, s[2] / h);
        colour[3] *= h;
        out.push_back(colour);
    }
    return out;
}

}  // namespace tandra::render
