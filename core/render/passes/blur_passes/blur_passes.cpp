#include "render/passes/blur_passes/blur_passes.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

constexpr uint32_t premultiplied = 1;
constexpr int most_reductions = 3;
constexpr int most_taps = 64;

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

void identity_rows(FilterParams& p) {
    p.m0 = {1, 0, 0, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {0, 0, 1, 0};
    p.m3 = {0, 0, 0, 1};
}

float inverse(uint32_t side) {
    return 1.0f / static_cast<float>(std::max(side, 1u));
}

int clamped_taps(double wanted, int least) {
    return std::clamp(saturating_to_int<int>(std::ceil(wanted), least), least, most_taps);
}

}  // namespace

DirectionalBlurPlan plan_directional_blur(const DirectionalBlurSettings& settings, uint32_t width,
                                          uint32_t height, uint32_t out_width, uint32_t out_height,
                                          uint32_t alpha_mode, const std::array<float, 4>& inner) {
    DirectionalBlurPlan plan;
    const float angle = finite_or_zero(settings.angle);
    float radius = std::max(0.0f, finite_or_zero(settings.radius));
    const float fading = (settings.fading_edges & 1) != 0 ? 1.0f : 0.0f;
    if (settings.kind == DirectionalBlurKind::plain) {
        plan.plain = true;
    } else {
        float reach = settings.kind == DirectionalBlurKind::spin
                          ? static_cast<float>(std::max(width, height)) * angle * 0.5f
                          : radius;
        uint32_t w = width;
        uint32_t h = height;
        uint32_t read_alpha = alpha_mode;
        for (int made = 0; w > 64 && h > 64 && reach > 16 && made < most_reductions; ++made) {
            DirectionalBlurPass pass{DirectionalPassKind::reduction, {}, w - w / 2, h - h / 2};
            pass.params.a = {3, static_cast<float>(read_alpha), inverse(w), inverse(h)};
            pass.params.c = {0, 0, 0, fading};
            pass.params.d = {1, 0, 0, 0};
            identity_rows(pass.params);
            plan.passes.push_back(pass);
            w = pass.width;
            h = pass.height;
            radius /= 2;
            reach /= 2;
            read_alpha = premultiplied;
        }
        w = std::max(w, 1u);
        h = std::max(h, 1u);
        const float sigma = std::max(radius / 2.5f, 0.3f);
        float code = 0, step = 0, d1 = 0, d2 = 0;
        int taps = 1;
        if (settings.kind == DirectionalBlurKind::spin) {
            code = 1;
            taps = clamped_taps(static_cast<double>(angle) * std::max(w, h) * 0.75, 2);
            d1 = angle;
            d2 = std::max(angle / 2.5f, 0.0001f);
        } else {
            code = settings.kind == DirectionalBlurKind::line ? 0 : 2;
            taps = clamped_taps(radius, 1);
            step = radius / static_cast<float>(taps);
            if (settings.kind == DirectionalBlurKind::line) {
                d1 = std::cos(angle);
                d2 = std::sin(angle);
            }
        }
        DirectionalBlurPass blur{DirectionalPassKind::blur, {}, w, h};
        blur.params.a = {8, static_cast<float>(read_alpha), inverse(w), inverse(h)};
        blur.params.b = {code, step, static_cast<float>(taps), settings.box != 0 ? 1.0f : 0.0f};
        blur.params.c = {settings.centre[0], settings.centre[1], sigma, fading};
        blur.params.d = {1, d1, d2, static_cast<float>(w) / static_cast<float>(h)};
        identity_rows(blur.params);
        plan.passes.push_back(blur);
    }
    if (settings.region_mode != 2) {
        DirectionalBlurPass mix{
            DirectionalPassKind::region_mix, {}, std::max(out_width, 1u), std::max(out_height, 1u)};
        mix.params.a = {9, static_cast<float>(alpha_mode), inverse(out_width), inverse(out_height)};
        mix.params.b = settings.region;
        mix.params.c = {settings.feather[0], settings.feather[1],
                        (settings.region_mode & 1) != 0 ? 1.0f : 0.0f, 0};
        mix.params.d = {1, 0, 0, 0};
        mix.params.m0 = inner;
        plan.passes.push_back(mix);
    }
    return plan;
}

}  // namespace tandra::render
