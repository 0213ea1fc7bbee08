#include "render/generated/fills/fills.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tandra::render {

namespace {

double srgb_to_linear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double linear_to_srgb(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

uint32_t channel_byte(double v) {
    return static_cast<uint32_t>(std::clamp(std::round(v), 0.0, 255.0));
}

// How far along segment `e` the colour has moved, at local position f, with the segment's
// midpoint (where half the change is reached) when it has one.
float segment_weight(const Fill& fill, size_t e, float f) {
    if (e >= fill.midpoints.size()) {
        return f;
    }
    const float m = fill.midpoints[e];
    if (m <= 0) {
        return 1;
    }
    if (m >= 1) {
        return f >= 1 ? 1.0f : f * 0.5f;
    }
    return f <= m ? f * 0.5f / m : (f - m) * 0.5f / (1 - m) + 0.5f;
}

}  // namespace

std::optional<Fill> fill_from_json(const json::Value& value) {
    return read_gradient_fill(value);
}

std::optional<Fill> source_fill(const PropertyBag& props) {
    const auto* opaque = property_if<ValueKind::opaque>(props, "fill");
    return opaque != nullptr ? fill_from_json(opaque->value) : std::nullopt;
}

PackedColour fill_color_at(const Fill& fill, float t) {
    const size_t n = fill.colours.size();
    if (n == 0) {
        return 0;
    }
    if (n == 1) {
        return fill.colours.front();
    }
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const size_t segments = fill.kind == FillKind::conic ? n : n - 1;
    const float c = t * static_cast<float>(segments);
    const size_t e = std::min(segments - 1, static_cast<size_t>(std::floor(c)));
    const float f = c - static_cast<float>(e);
    const double g = segment_weight(fill, e, f);
    const PackedColour a = fill.colours[e % n];
    const PackedColour b = fill.colours[(e + 1) % n];
    PackedColour out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = static_cast<double>((a >> shift) & 0xFF);
        const double cb = static_cast<double>((b >> shift) & 0xFF);
        double mixed = ca + (cb - ca) * g;
        // Alpha (the top byte) always blends as stored; colour channels may blend in linear light.
        if (fill.linear_light && shift < 24) {
            const double la = srgb_to_linear(ca / 255.0);
            const double lb = srgb_to_linear(cb / 255.0);
            mixed = linear_to_srgb(std::clamp(la + (lb - la) * g, 0.0, 1.0)) * 255.0;
        }
        out |= channel_byte(mixed) << shift;
    }
    return out;
}

}  // namespace tandra::render
