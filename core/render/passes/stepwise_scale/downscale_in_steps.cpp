#include "render/passes/stepwise_scale/downscale_in_steps.h"

#include "render/frame/frames/scale_picture.h"

namespace tandra::render {

std::vector<PassSize> downscale_steps(uint32_t width, uint32_t height, uint32_t target_width,
                                      uint32_t target_height) {
    std::vector<PassSize> steps;
    for (const ScaleStep& step : scale_steps(width, height, target_width, target_height)) {
        steps.push_back({step.width, step.height});
    }
    return steps;
}

GpuPicture downscale_in_steps(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                              const GpuPicture& source, uint32_t width, uint32_t height,
                              uint32_t target_width, uint32_t target_height) {
    if (!source) {
        return nullptr;
    }
    // The output copies' one road: the same halvings into the same pooled "scaled" targets.
    drawer.passes.targets_made += scale_steps(width, height, target_width, target_height).size();
    auto scaled = scale_picture(drawer.passes.road, encoder, source, width, height, target_width,
                                target_height);
    if (!scaled) {
        drawer.passes.out_of_room = true;
        return nullptr;
    }
    return *scaled;
}

}  // namespace tandra::render
