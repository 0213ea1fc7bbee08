#include "render/passes/layer_lists/blur_box_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/saturating_to_int.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

namespace {

struct Vec {
    double x = 0;
    double y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double length(Vec a) { return std::hypot(a.x, a.y); }

// A length from settings in whole pixels, 0 when negative or not a number.
float at_least_zero(double v) { return v > 0 ? static_cast<float>(v) : 0.0f; }

uint32_t clamped_side(double v, uint32_t most) {
    const int64_t whole = saturating_to_int<int64_t>(std::ceil(v), 1);
    return static_cast<uint32_t>(std::clamp<int64_t>(whole, 1, std::max<int64_t>(most, 1)));
}

int64_t clamped_edge(double v, uint32_t most) {
    return std::clamp<int64_t>(saturating_to_int<int64_t>(v, 0), 0, most);
}

}  // namespace

std::optional<BlurBoxPlan> plan_blur_box(const PlacedLayer& layer, const BlurBoxSettings& settings,
                                         double aspect, uint32_t target_width,
                                         uint32_t target_height) {
    const double cl = layer.crop[0];
    const double ct = layer.crop[1];
    const double cr = layer.crop[2];
    const double cb = layer.crop[3];
    if (!(cr - cl >= 1e-6) || !(cb - ct >= 1e-6) || !(aspect > 0)) {
        return std::nullopt;
    }
    const double tw = target_width;
    const double th = target_height;
    std::array<Vec, 4> corner{};
    for (size_t i = 0; i < 4; ++i) {
        corner[i] = {layer.corners[i][0] / aspect * tw, layer.corners[i][1] * th};
    }
    const Vec du = (corner[1] - corner[0]) * (1 / (cr - cl));
    const Vec dv = (corner[3] - corner[0]) * (1 / (cb - ct));
    const Vec origin = corner[0] - du * cl - dv * ct;
    const double box_w = length(du);
    const double box_h = length(dv);
    if (!(box_w >= 0.5) || !(box_h >= 0.5)) {
        return std::nullopt;
    }

    BlurBoxPlan plan;
    plan.kind = settings.kind <= 5 ? settings.kind : 0;
    const bool pixelate = plan.kind == 5;
    const double scale = th;
    const double r = settings.strength * scale;
    const double margin = pixelate ? 2 : std::ceil(1.5 * r) + 8;
    double left = corner[0].x, right = corner[0].x, top = corner[0].y, bottom = corner[0].y;
    for (const Vec& p : corner) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int64_t x0 = clamped_edge(std::floor(left - margin), target_width);
    const int64_t x1 = clamped_edge(std::ceil(right + margin), target_width);
    const int64_t y0 = clamped_edge(std::floor(top - margin), target_height);
    const int64_t y1 = clamped_edge(std::ceil(bottom + margin), target_height);
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    plan.x0 = static_cast<uint32_t>(x0);
    plan.y0 = static_cast<uint32_t>(y0);
    plan.width = static_cast<uint32_t>(x1 - x0);
    plan.height = static_cast<uint32_t>(y1 - y0);
    const double bw = plan.width;
    const double bh = plan.height;

    const double block = settings.block * scale;
    plan.radius = static_cast<float>(pixelate ? block / 2 : r);
    plan.blurred = pixelate || r >= 0.5;
    const Vec middle = origin + du * 0.5 + dv * 0.5;
    const float cx = static_cast<float>((middle.x - x0) / bw);
    const float cy = static_cast<float>((middle.y - y0) / bh);
    if (plan.kind >= 2 && plan.kind <= 4 && plan.blurred) {
        // Halved first while large, so the taps of a long reach stay close together.
        uint32_t w = plan.width;
        uint32_t h = plan.height;
        double reach = r;
        double diagonal = std::hypot(box_w, box_h);
        for (int halvings = 0;
             halvings < blur_box_directional_halvings && w > 64 && h > 64 && reach > 16;
             ++halvings) {
            plan.directional.push_back({pass_params(3, 1, w, h), w - w / 2, h - h / 2});
            w -= w / 2;
            h -= h / 2;
            reach /= 2;
            diagonal /= 2;
        }
        FilterParams turn = pass_params(8, 1, w, h);
        auto taps_for = [](double span) {
            return std::clamp(std::ceil(std::isfinite(span) ? span : 1.0), 1.0,
                              double(blur_box_directional_taps));
        };
        if (plan.kind == 2) {
            const double n = taps_for(reach / 2);
            turn.b = {0, static_cast<float>(reach / 2 / n), static_cast<float>(n), 0};
            turn.c = {cx, cy, static_cast<float>(std::max(reach / 4, 0.5)), 0};
            turn.d = {0, static_cast<float>(std::cos(settings.angle)),
                      static_cast<float>(std::sin(settings.angle)), 0};
        } else if (plan.kind == 3) {
            const double n = taps_for(reach);
            turn.b = {2, static_cast<float>(2 * reach / n), static_cast<float>(n), 0};
            turn.c = {cx, cy, static_cast<float>(std::max(reach, 0.5)), 0};
            turn.d = {0, 0, 0, 0};
        } else {
            // The turn is the same at any size; only the taps it needs shrink.
            const double full = std::hypot(box_w, box_h);
            const double angle = std::min(r / std::max(full / 2, 1.0), std::numbers::pi);
            const double n = taps_for(angle * diagonal / 2);
            turn.b = {1, 0, static_cast<float>(n), 0};
            turn.c = {cx, cy, 0, 0};
            turn.d = {0, static_cast<float>(angle), static_cast<float>(std::max(angle / 2, 1e-3)),
                      static_cast<float>(double(w) / h)};
        }
        plan.directional.push_back({turn, w, h});
    }

    plan.box_width = clamped_side(box_w, 2 * target_width);
    plan.box_height = clamped_side(box_h, 2 * target_height);
    FilterParams& last = plan.last;
    last.a = {17, 1, 1.0f / plan.box_width, 1.0f / plan.box_height};
    last.b = {static_cast<float>(box_w), static_cast<float>(box_h), 0, 0};
    last.c = {settings.tint[0], settings.tint[1], settings.tint[2],
              std::clamp(settings.tint_amount, 0.0f, 1.0f)};
    last.d = {0, std::clamp(settings.brightness, -1.0f, 1.0f),
              std::clamp(settings.opacity, 0.0f, 1.0f), pixelate ? at_least_zero(block) : 0.0f};
    last.m0 = {static_cast<float>(du.x / bw), static_cast<float>(dv.x / bw),
               static_cast<float>((origin.x - x0) / bw), 0};
    last.m1 = {static_cast<float>(du.y / bh), static_cast<float>(dv.y / bh),
               static_cast<float>((origin.y - y0) / bh), 0};
    if (layer.look && layer.look->size[0] > 0) {
        const double per = box_w / layer.look->size[0];
        for (size_t i = 0; i < 4; ++i) {
            last.m2[i] = at_least_zero(layer.look->radii[i] * per);
        }
    }
    last.m3 = {layer.look ? static_cast<float>(layer.look->shape) : 0.0f,
               at_least_zero(settings.feather_across * scale),
               at_least_zero(settings.feather_down * scale), 0};
    return plan;
}

}  // namespace tandra::render
