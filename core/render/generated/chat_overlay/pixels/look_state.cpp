#include "render/generated/chat_overlay/pixels/look_state.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/easing.h"
#include "render/generated/chat_overlay/pixels/look_masks.h"

namespace tandra::chat_overlay {

namespace {

void over(Premultiplied& d, const Premultiplied& c) {
    for (int i = 0; i < 4; ++i) {
        d[i] = c[i] + (1 - c[3]) * d[i];
    }
}

std::vector<Premultiplied> column_colours(const LookState& look, std::span<const Rgba8> stops,
                                          float x0, float x1, float e, float q) {
    float m = std::max(x1 - x0, 1.0f);
    std::vector<Premultiplied> out;
    out.reserve(look.c1 - look.c0);
    for (uint32_t x = look.c0; x < look.c1; ++x) {
        out.push_back(repeating_gradient_color(stops, e, m, x + 0.5f - x0, q));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> paint_look(const LookState& look, int64_t elapsed) {
    std::vector<uint8_t> out(size_t{look.width} * look.height * 4, 0);
    const uint32_t r1 = std::min(look.r1, look.height);
    const uint32_t c1 = std::min(look.c1, look.width);
    if (look.r0 >= r1 || look.c0 >= c1) {
        return out;
    }
    float e = 1;
    float q = 0;
    if (look.flow) {
        e = look.flow->tile;
        float f = phase_of(elapsed, look.flow->period_ms);
        if (look.flow->alternate) {
            f = ease_ping_pong(f);
        }
        q = (1 - e) * f * e;
    }
    std::vector<Premultiplied> text =
        column_colours(look, look.text_stops, look.text_x0, look.text_x1, e, q);
    std::vector<Premultiplied> halo(text.size(), Premultiplied{});
    float g = 0;
    float intensity = 0;
    if (look.halo) {
        g = ease_ping_pong(phase_of(elapsed, look.halo->pulse_ms));
        intensity = look.halo->lowest + (look.halo->highest - look.halo->lowest) * g;
        if (look.halo->stops.size() == 1) {
            std::fill(halo.begin(), halo.end(), premultiply(look.halo->stops[0]));
        } else {
            halo = column_colours(look, look.halo->stops, look.halo->x0, look.halo->x1, e, q);
        }
    }
    const bool galaxy = look.name == "galaxy";
    auto plane = [&](const std::vector<float>& p, size_t i) { return i < p.size() ? p[i] : 0.0f; };
    auto colour = [&](const std::vector<Premultiplied>& p, size_t i) {
        return i < p.size() ? p[i] : Premultiplied{};
    };
    for (uint32_t y = look.r0; y < r1; ++y) {
        for (uint32_t x = look.c0; x < c1; ++x) {
            size_t i = size_t{y} * look.width + x;
            size_t col = x - look.c0;
            float rest = plane(look.halo_rest, i);
            float k = (rest + (plane(look.halo_peak, i) - rest) * g) * intensity;
            float v = plane(look.coverage, i);
            Premultiplied base = colour(look.base, i);
            if (k <= 0.002f && v <= 0 && base[3] <= 0) {
                continue;
            }
            Premultiplied c{};
            if (k > 0.002f) {
                for (int j = 0; j < 4; ++j) {
                    c[j] = k * halo[col][j];
                }
            }
            if (base[3] > 0) {
                over(c, base);
            }
            if (v > 0) {
                bool draw_text = true;
                if (galaxy) {
                    over(c, colour(look.stars, i));
                    v = plane(look.galaxy_text_coverage, i);
                    draw_text = v > 0;
                }
                if (draw_text) {
                    Premultiplied t = text[col];
                    for (float& component : t) {
                        component *= v;
                    }
                    over(c, t);
                }
            }
            float a = std::min(c[3], 1.0f);
            if (a > 0) {
                for (int j = 0; j < 3; ++j) {
                    out[4 * i + j] =
                        static_cast<uint8_t>(std::clamp(c[j] * 255 / a + 0.5f, 0.0f, 255.0f));
                }
                out[4 * i + 3] = static_cast<uint8_t>(std::clamp(a * 255 + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace tandra::chat_overlay
