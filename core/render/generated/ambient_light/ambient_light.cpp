#include "render/generated/ambient_light/ambient_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/common/colours/colour_channels.h"
#include "render/common/colours/srgb.h"
#include "render/common/orderings/orderings.h"

namespace tandra::render {
namespace {

float encoded(float linear) {
    return srgb_encode(std::max(linear, 0.0f));
}

void put_floats(uint8_t* at, const std::array<float, 4>& values) {
    std::memcpy(at, values.data(), sizeof(float) * 4);  // little-endian hosts only
}

// A rectangle side beyond float's range would be an undefined conversion: it becomes infinite.
float to_float(double v) {
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::copysign(std::numeric_limits<float>::infinity(),
                             static_cast<float>(v > 0 ? 1 : -1));
    }
    return static_cast<float>(v);
}

}  // namespace

float mean_tint_change(std::span<const AmbientSample> a, std::span<const AmbientSample> b) {
    const size_t n = std::min(a.size(), b.size());
    if (n == 0) {
        return 0;
    }
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += std::max({std::fabs(encoded(a[i].red) - encoded(b[i].red)),
                         std::fabs(encoded(a[i].green) - encoded(b[i].green)),
                         std::fabs(encoded(a[i].blue) - encoded(b[i].blue))});
    }
    return static_cast<float>(sum / static_cast<double>(n));
}

bool is_uniform_frame(std::span<const AmbientSample> samples) {
    const std::vector<DisplayColour> visible = ambient_display_colours(samples);
    if (visible.empty()) {
        return true;
    }
    std::array<float, 3> median{};
    for (size_t c = 0; c < 3; ++c) {
        std::vector<float> channel = colour_channel(visible, c);
        order_samples(channel);  // NaN last
        median[c] = channel[channel.size() / 2];
    }
    constexpr float near = 0.023529412f;
    size_t close = 0;
    for (const auto& v : visible) {
        close += std::fabs(v[0] - median[0]) <= near && std::fabs(v[1] - median[1]) <= near &&
                 std::fabs(v[2] - median[2]) <= near;
    }
    return static_cast<double>(close) >= 0.9 * static_cast<double>(visible.size());
}

void ease_ambient_colour(AmbientEase& ease, const AmbientTarget& target, uint64_t now_ms,
                         float ease_seconds) {
    // now < last_ms would wrap to an age of millions of years: it is no time at all.
    const double dt = ease.has_time && now_ms >= ease.last_ms && now_ms - ease.last_ms >= 1
                          ? static_cast<double>(now_ms - ease.last_ms) / 1000.0
                          : 0.0;
    ease.has_time = true;
    ease.last_ms = now_ms;
    std::array<float, 4>& shown = ease.shown;
    if (shown[3] <= 0.0001f && target.present) {
        shown[0] = target.r;
        shown[1] = target.g;
        shown[2] = target.b;
    }
    ease.target = target;
    const double k = std::exp(-3.0 * dt / std::max(static_cast<double>(ease_seconds), 0.1));
    const std::array<float, 4> goal = target.present
                                          ? std::array<float, 4>{target.r, target.g, target.b, 1}
                                          : std::array<float, 4>{shown[0], shown[1], shown[2], 0};
    for (size_t c = 0; c < 4; ++c) {
        shown[c] = static_cast<float>(goal[c] + (shown[c] - goal[c]) * k);
    }
    const float weighted =
        std::max({0.2126f * std::fabs(goal[0] - shown[0]), 0.7152f * std::fabs(goal[1] - shown[1]),
                  0.0722f * std::fabs(goal[2] - shown[2])});
    if (weighted < 0.0005f && std::fabs(goal[3] - shown[3]) < 0.0005f) {
        shown = goal;
    }
}

std::array<uint8_t, ambient_tint_block_bytes> pack_ambient_tints(
    std::span<const AmbientTint> tints) {
    std::array<uint8_t, ambient_tint_block_bytes> block{};
    for (size_t i = 0; i < std::min(tints.size(), ambient_tint_slots); ++i) {
        put_floats(block.data() + 16 * i, tints[i].colour);
        put_floats(block.data() + 16 * (ambient_tint_slots + i),
                   {to_float(tints[i].x), to_float(tints[i].y), to_float(tints[i].width),
                    to_float(tints[i].height)});
    }
    return block;
}

}  // namespace tandra::render
