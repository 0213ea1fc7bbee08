#include "render/generated/chat_overlay/rows/row_look.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/pixels/look_masks.h"

namespace tandra::chat_overlay {

namespace {

void over(Premultiplied& d, const Premultiplied& c) {
    for (int i = 0; i < 4; ++i) {
        d[i] = c[i] + (1 - c[3]) * d[i];
    }
}

// Stops evenly spaced over 0..1; colour channels interpolated and rounded, alpha the lower
// stop's.
Rgba8 diagonal_stop(const std::vector<Rgba8>& stops, float t) {
    if (stops.size() == 1) {
        return stops[0];
    }
    const float p = t * static_cast<float>(stops.size() - 1);
    const size_t i = std::min(static_cast<size_t>(std::floor(p)), stops.size() - 2);
    const float f = p - static_cast<float>(i);
    Rgba8 out = stops[i];
    for (int k = 0; k < 3; ++k) {
        const float v = stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f;
        out[k] = static_cast<uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
    }
    return out;
}

// A blur wider than the frame's margin could reach changes nothing more there but costs time
// in proportion to its width.
std::vector<float> blurred(std::vector<float> plane, uint32_t w, uint32_t h, float sigma) {
    gaussian_blur_plane(plane, w, h, std::min(sigma, look_margin_max));
    return plane;
}

}  // namespace

LookFrame prepare_look_frame(const chat::Look& look, float x0, float bw, uint32_t row_width,
                             uint32_t row_height, float s) {
    const float halo_margin = look.halo ? 2.5f * look.halo->blur[1] + look.halo->spread : 0;
    float widest_shadow = 0;
    for (const chat::LookShadow& shadow : look.shadows) {
        widest_shadow = std::max(widest_shadow, shadow.blur);
    }
    const float m = std::min(std::max(halo_margin, 1.25f * widest_shadow) * s, look_margin_max);
    const auto rise = static_cast<uint32_t>(std::ceil(m));
    const auto lx = static_cast<uint32_t>(std::max(std::floor(x0 - m), 0.0f));
    const auto right = std::max(
        static_cast<uint32_t>(std::clamp(std::ceil(x0 + bw + m), 0.0f, float(row_width))), lx + 1);
    const uint32_t w = right - lx;
    const uint32_t h = row_height + 2 * rise;
    const size_t n = size_t{w} * h;

    LookState state;
    state.name = look.kind;
    state.width = w;
    state.height = h;
    state.r1 = h;
    state.c1 = w;
    const CardRect rect{x0 - float(lx), float(rise), x0 + bw - float(lx), float(rise + row_height)};
    const float radius = look.radius * s;
    state.coverage = rounded_rect_coverage(w, h, rect, radius);

    if (look.kind == "galaxy") {
        const float pad = look.pad * s;
        const std::vector<float> inner = rounded_rect_coverage(
            w, h, {rect.x0 + pad, rect.y0 + pad, rect.x1 - pad, rect.y1 - pad},
            std::max(radius - pad, 0.0f));
        state.galaxy_text_coverage.resize(n);
        for (size_t i = 0; i < n; ++i) {
            state.galaxy_text_coverage[i] = state.coverage[i] * (1 - inner[i]);
        }
        state.stars.assign(n, Premultiplied{});
        if (!look.background.empty()) {
            const float cx = (rect.x0 + rect.x1) / 2;
            const float cy = (rect.y0 + rect.y1) / 2;
            const float extent =
                std::max(((rect.x1 - rect.x0) + (rect.y1 - rect.y0)) * 0.70710677f, 1e-6f);
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    const size_t i = size_t{y} * w + x;
                    const float v = state.coverage[i];
                    if (v <= 0) {
                        continue;
                    }
                    const float t = std::clamp(
                        ((x + 0.5f - cx) + (y + 0.5f - cy)) * 0.70710677f / extent + 0.5f, 0.0f,
                        1.0f);
                    Premultiplied c = premultiply(diagonal_stop(look.background, t));
                    for (float& channel : c) {
                        channel *= v;
                    }
                    state.stars[i] = c;
                }
            }
        }
    }

    // The first shadow ends on top.
    state.base.assign(n, Premultiplied{});
    for (auto shadow = look.shadows.rbegin(); shadow != look.shadows.rend(); ++shadow) {
        const std::vector<float> spread = blurred(state.coverage, w, h, shadow->blur * 0.5f * s);
        const Premultiplied colour = premultiply(shadow->colour);
        for (size_t i = 0; i < n; ++i) {
            const float v = spread[i] * (1 - state.coverage[i]);
            if (v > 0) {
                over(state.base[i], {colour[0] * v, colour[1] * v, colour[2] * v, colour[3] * v});
            }
        }
    }

    state.text_stops = look.stops;
    state.text_x0 = rect.x0;
    state.text_x1 = rect.x1;
    if (look.halo) {
        const float spread = look.halo->spread * s;
        const std::vector<float> shape = rounded_rect_coverage(
            w, h, {rect.x0 - spread, rect.y0 - spread, rect.x1 + spread, rect.y1 + spread},
            look.halo->radius * s);
        state.halo_rest = blurred(shape, w, h, look.halo->blur[0] * s);
        state.halo_peak = blurred(shape, w, h, look.halo->blur[1] * s);
        if (!look.halo->stops.empty()) {
            state.halo = LookHalo{
                look.halo->stops,   rect.x0, rect.x1, look.halo->opacity[0], look.halo->opacity[1],
                look.halo->pulse_ms};
        }
    }
    if (look.flow) {
        state.flow = LookFlow{look.flow->tile, look.flow->period_ms, look.flow->alternate};
    }
    return {std::make_shared<const LookState>(std::move(state)), w, h, lx, rise};
}

}  // namespace tandra::chat_overlay
