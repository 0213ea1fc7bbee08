#include "render/passes/layer_crops/crop_plan.h"

#include <algorithm>

#include "base/saturating_to_int.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

FilterParams crop_params(const CropStep& step, uint32_t width, uint32_t height, float alpha) {
    const double w = std::max<uint32_t>(width, 1);
    const double h = std::max<uint32_t>(height, 1);
    const double sw = std::max<uint32_t>(step.width, 1);
    const double sh = std::max<uint32_t>(step.height, 1);
    FilterParams p = pass_params(5, alpha, width, height);
    p.b = {static_cast<float>(-static_cast<double>(step.x) / sw), static_cast<float>(-static_cast<double>(step.y) / sh),
           static_cast<float>(sw / w), static_cast<float>(sh / h)};
    return p;
}

float layer_margin(std::string_view source_type, float filters_reach) {
    if (source_type == "tandra.switcher" || source_type == "tandra.dynamic" ||
        source_type == "tandra.mirror") {
        return 0;
    }
    return filters_reach;
}

PadPlan pad_plan(float margin, uint32_t width, uint32_t height, float alpha) {
    const uint64_t w = std::max<uint32_t>(width, 1);
    const uint64_t h = std::max<uint32_t>(height, 1);
    uint64_t n = saturating_to_int<uint32_t>(margin, 0);
    const uint64_t longest = std::max(w, h);
    const uint64_t room = longest >= largest_pass_side ? 0 : (largest_pass_side - longest) / 2;
    n = std::min(n, room);
    PadPlan plan;
    plan.border = static_cast<uint32_t>(n);
    plan.width = static_cast<uint32_t>(uint64_t{width} + 2 * n);
    plan.height = static_cast<uint32_t>(uint64_t{height} + 2 * n);
    plan.params = pass_params(5, alpha, width, height);
    const double fw = static_cast<double>(w + 2 * n);
    const double fh = static_cast<double>(h + 2 * n);
    plan.params.b = {static_cast<float>(double(n) / fw), static_cast<float>(double(n) / fh),
                     static_cast<float>(fw / double(w)), static_cast<float>(fh / double(h))};
    return plan;
}

}  // namespace tandra::render
