#include "render/generated/ambient_sampling/ambient_sampling.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

constexpr int64_t sample_every_ms = 200;
constexpr uint32_t thumbnail_height = 72;
constexpr uint32_t widest_thumbnail = 288;
constexpr float grid_reduction_mode = 15;

float linear_from_srgb(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float inverse(uint32_t side) {
    return 1.0f / static_cast<float>(std::max(side, 1u));
}

}  // namespace

bool ambient_due(std::optional<int64_t> last_sample_ms, int64_t now_ms, bool mapping_pending,
                 bool queued) {
    if (mapping_pending || queued) {
        return false;
    }
    if (!last_sample_ms || now_ms < *last_sample_ms) {
        return true;
    }
    return static_cast<__int128>(now_ms) - *last_sample_ms >= sample_every_ms;
}

FilterParams ambient_grid_params(uint32_t width, uint32_t height, float colour_mode) {
    FilterParams p;
    p.a = {grid_reduction_mode, colour_mode, inverse(width), inverse(height)};
    p.b = {0.125f, 0.125f, 16.0f, 0};
    p.d = {1, 0, 0, 0};
    p.m0 = {1, 0, 0, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {0, 0, 1, 0};
    p.m3 = {0, 0, 0, 1};
    return p;
}

AmbientGrid colour_layer_grid(const std::optional<AmbientColour>& srgb_colour) {
    AmbientColour linear{1, 1, 1, 1};
    if (srgb_colour) {
        const float a = std::clamp((*srgb_colour)[3], 0.0f, 1.0f);
        linear = {linear_from_srgb((*srgb_colour)[0]) * a, linear_from_srgb((*srgb_colour)[1]) * a,
                  linear_from_srgb((*srgb_colour)[2]) * a, a};
    }
    AmbientGrid grid;
    grid.fill(linear);
    return grid;
}

std::array<uint32_t, 2> ambient_thumbnail_size(double aspect) {
    const double wide = std::round(aspect * thumbnail_height);
    const uint32_t width = std::clamp(saturating_to_int<uint32_t>(wide, 1), 1u, widest_thumbnail);
    return {width, thumbnail_height};
}

}  // namespace tandra::render
