#include "render/generated/chat_overlay/pixels/animate_content.h"

#include <algorithm>
#include <cmath>

#include "render/generated/chat_overlay/pixels/easing.h"
#include "render/generated/chat_overlay/pixels/numbers.h"

namespace tandra::chat_overlay {

namespace {

float standard_curve(float t) {
    return cubic_bezier(0.4f, 0.0f, 0.6f, 1.0f, t);
}

CardCanvas layer_for_frame(const AnimatedLayer& layer, float& x, float& y, int64_t elapsed) {
    const float p2 = phase_of(elapsed, 2000);
    const float p1 = phase_of(elapsed, 1000);
    const float p5 = phase_of(elapsed, 500);
    CardCanvas out = layer.layer;
    if (layer.animation == "glow" && layer.glow) {
        float k = ease_ping_pong(p2);
        float a = layer.glow_color[3] / 255.0f;
        Premultiplied glow_colour{layer.glow_color[0] / 255.0f * a,
                                  layer.glow_color[1] / 255.0f * a,
                                  layer.glow_color[2] / 255.0f * a, a};
        const auto& [g1, g2, g3] = *layer.glow;
        for (size_t i = 0; i < out.pixels.size(); ++i) {
            float v1 = i < g1.size() ? g1[i] : 0, v2 = i < g2.size() ? g2[i] : 0,
                  v3 = i < g3.size() ? g3[i] : 0;
            float inner = std::min(v1 + (v2 - v1) * k, 1.0f);
            float outer = std::min(v3 * k, 1.0f);
            float strength = inner + (1 - inner * a) * outer;
            Premultiplied& d = out.pixels[i];
            float keep = 1 - d[3];
            for (int c = 0; c < 4; ++c) {
                d[c] = d[c] + keep * strength * glow_colour[c];
            }
        }
    } else if (layer.animation == "pulse") {
        float v = p2 < 0.5f ? standard_curve(std::min(2 * p2, 1.0f))
                            : 1 - standard_curve(std::clamp(2 * p2 - 1, 0.0f, 1.0f));
        float f = 1 - 0.5f * v;
        for (Premultiplied& d : out.pixels) {
            for (float& c : d) {
                c *= f;
            }
        }
    } else if (layer.animation == "bounce") {
        float m = p1 < 0.5f ? 1 - cubic_bezier(0.8f, 0, 1, 1, std::min(2 * p1, 1.0f))
                            : cubic_bezier(0, 0, 0.2f, 1, std::clamp(2 * p1 - 1, 0.0f, 1.0f));
        y -= 0.25f * layer.height * m;
    } else if (layer.animation == "shake") {
        x += ease_shake(p5) * layer.scale;
    }
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> animate_content(const RowPicture& picture, int64_t elapsed) {
    if (picture.animated_layers.empty()) {
        return std::nullopt;
    }
    const uint32_t W = picture.width;
    const uint32_t H = picture.height;
    std::vector<Premultiplied> canvas(size_t{W} * H);
    for (size_t i = 0; i < canvas.size() && 4 * i + 3 < picture.content.size(); ++i) {
        const uint8_t* p = &picture.content[4 * i];
        float a = p[3] / 255.0f;
        canvas[i] = {p[0] * p[3] / 65025.0f, p[1] * p[3] / 65025.0f, p[2] * p[3] / 65025.0f, a};
    }
    for (const AnimatedLayer& layer : picture.animated_layers) {
        float x = layer.x;
        float y = layer.y;
        CardCanvas frame = layer_for_frame(layer, x, y, elapsed);
        int64_t X = to_i32(std::round(x));
        int64_t Y = to_i32(std::round(y));
        for (uint32_t j = 0; j < frame.height; ++j) {
            for (uint32_t i = 0; i < frame.width; ++i) {
                int64_t cx = X + i;
                int64_t cy = Y + j;
                float fx = static_cast<float>(cx);
                float fy = static_cast<float>(cy);
                if (!(fx >= layer.clip_x0 && fx < layer.clip_x1 && fy >= layer.clip_y0 &&
                      fy < layer.clip_y1) ||
                    cx < 0 || cy < 0 || cx >= W || cy >= H) {
                    continue;
                }
                const Premultiplied& s = frame.pixels[size_t{j} * frame.width + i];
                if (!(s[3] > 0)) {
                    continue;
                }
                Premultiplied& d = canvas[static_cast<size_t>(cy) * W + cx];
                for (int c = 0; c < 4; ++c) {
                    d[c] = s[c] + (1 - s[3]) * d[c];
                }
            }
        }
    }
    return canvas_to_rgba8(canvas);
}

}  // namespace tandra::chat_overlay
