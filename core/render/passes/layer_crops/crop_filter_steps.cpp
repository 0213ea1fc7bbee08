#include "render/passes/layer_crops/crop_filter_steps.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {
namespace {

constexpr double crop_limit = 16384;

// A missing or unreadable number counts as 0.
double whole(const PropertyBag& props, std::string_view key) {
    const std::optional<double> v = number_property(props, key);
    return v && std::isfinite(*v) ? std::round(*v) : 0.0;
}

}  // namespace

std::vector<CropStep> crop_filter_steps(std::span<const Filter> filters, uint32_t width,
                                        uint32_t height) {
    std::vector<CropStep> steps;
    double w = width;
    double h = height;
    for (const Filter& filter : filters) {
        if (!filter.enabled || filter.type_id != "tandra.filter.crop")
            continue;
        const double left = whole(filter.props, "left");
        const double top = whole(filter.props, "top");
        double kept_w = 0;
        double kept_h = 0;
        if (switch_property(filter.props, "absolute").value_or(false)) {
            kept_w = whole(filter.props, "width");
            kept_h = whole(filter.props, "height");
        } else {
            kept_w = w - whole(filter.props, "right") - left;
            kept_h = h - top - whole(filter.props, "bottom");
        }
        CropStep step;
        step.x = static_cast<int32_t>(std::clamp(left, -crop_limit, crop_limit));
        step.y = static_cast<int32_t>(std::clamp(top, -crop_limit, crop_limit));
        step.width = static_cast<uint32_t>(std::clamp(kept_w, 1.0, crop_limit));
        step.height = static_cast<uint32_t>(std::clamp(kept_h, 1.0, crop_limit));
        steps.push_back(step);
        w = step.width;
        h = step.height;
    }
    return steps;
}

std::optional<CropStep> steps_within(std::span<const CropStep> steps, uint32_t width,
                                     uint32_t height) {
    if (steps.empty()) {
        return std::nullopt;
    }
    CropStep whole{0, 0, width, height};
    for (const CropStep& step : steps) {
        if (step.x < 0 || step.y < 0 || uint64_t(step.x) + step.width > whole.width ||
            uint64_t(step.y) + step.height > whole.height) {
            return std::nullopt;
        }
        whole = {whole.x + step.x, whole.y + step.y, step.width, step.height};
    }
    return whole;
}

}  // namespace tandra::render
