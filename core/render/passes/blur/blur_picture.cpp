#include "render/passes/blur/blur_picture.h"

#include "render/passes/blur/blur_plan.h"

namespace tandra::render {

PassOutput blur_picture(PassRenderer& renderer, WGPUCommandEncoder encoder, WGPUBindGroup input,
                        uint32_t width, uint32_t height, float input_alpha, float radius,
                        bool fading_edges, bool box) {
    const BlurPlan plan = plan_blur(width, height, input_alpha, radius, fading_edges, box);
    PassOutput last;
    WGPUBindGroup reading = input;
    for (const BlurStep& step : plan.steps) {
        // The encoder keeps what it has recorded; the previous output goes once it is read.
        last = filter_pass(renderer, encoder, reading, nullptr, nullptr, step.params, step.width,
                           step.height);
        reading = last.bind_group();
    }
    return last;
}

}  // namespace tandra::render
