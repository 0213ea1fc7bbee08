#include "render/passes/blur/blur_plan.h"

#include <algorithm>
#include <cmath>

#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

BlurPlan plan_blur(uint32_t width, uint32_t height, float input_alpha, float radius,
                   bool fading_edges, bool box) {
    BlurPlan plan;
    float r = std::isfinite(radius) && radius > 0 ? radius : 0.0f;
    const float threshold = box ? 16.0f : 6.0f;
    const float fading = fading_edges ? 1.0f : 0.0f;
    float alpha = input_alpha;
    uint32_t w = width;
    uint32_t h = height;
    for (int halvings = 0;
         h > 16 && r > threshold && w > 16 && halvings < blur_max_halvings; ++halvings) {
        BlurStep step{pass_params(3, alpha, w, h), w - w / 2, h - h / 2};
        step.params.c = {0, 0, 0, fading};
        plan.steps.push_back(step);
        w = step.width;
        h = step.height;
        r /= 2;
        alpha = 1;
    }
    float sigma = 0;
    // In 32-bit floats, as the shader's block holds them: 2.5 x 0.4 is exactly 1 there.
    float taps = 0;
    if (box) {
        sigma = std::max(r, 0.5f);
        taps = std::ceil(r);
    } else {
        sigma = std::max(r / 2.5f, 0.4f);
        taps = std::ceil(2.5f * sigma);
    }
    plan.sigma = sigma;
    plan.taps = static_cast<int>(std::clamp(taps, 1.0f, float(blur_max_taps)));
    const float one_x = 1.0f / static_cast<float>(std::max(w, 1u));
    const float one_y = 1.0f / static_cast<float>(std::max(h, 1u));
    BlurStep across{pass_params(4, alpha, w, h), w, h};
    across.params.b = {one_x, 0, sigma, float(plan.taps)};
    across.params.c = {box ? 1.0f : 0.0f, 0, 0, fading};
    BlurStep down = across;
    down.params.a[1] = 1;
    down.params.b = {0, one_y, sigma, float(plan.taps)};
    plan.steps.push_back(across);
    plan.steps.push_back(down);
    plan.width = w;
    plan.height = h;
    return plan;
}

}  // namespace tandra::render
