#include "render/passes/layer_filters/background_removal_plan.h"

#include <algorithm>
#include <cmath>

#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

namespace {

float number_in(const PropertyBag& props, std::string_view key, double fallback, double low,
                double high) {
    return static_cast<float>(
        std::clamp(number_property(props, key).value_or(fallback), low, high));
}

bool text_is(const PropertyBag& props, std::string_view key, std::string_view want) {
    auto t = text_property(props, key);
    return t && *t == want;
}

}  // namespace

BackgroundRemovalSettings read_background_removal_settings(const PropertyBag& props) {
    BackgroundRemovalSettings s;
    if (auto c = color_property(props, "color")) {
        s.colour = {c->r, c->g, c->b, c->a};
    }
    s.threshold = number_in(props, "threshold", 0.5, 0, 0.95);
    s.softness = number_in(props, "softness", 0.1, 0.001, 1);
    s.interval = static_cast<uint32_t>(
        std::round(std::clamp(number_property(props, "interval").value_or(1), 1.0, 30.0)));
    if (text_is(props, "background", "blur")) {
        s.background = 1;
    } else if (text_is(props, "background", "color")) {
        s.background = 2;
    }
    s.blur_radius = number_in(props, "blur_radius", 24, 0, 400);
    s.detailed_edges = !text_is(props, "edges", "fast");
    s.high_quality = text_is(props, "quality", "high");
    return s;
}

bool segmentation_landscape(uint32_t width, uint32_t height) {
    return static_cast<float>(width) >= 1.3f * static_cast<float>(height);
}

SegmentationSize segmentation_size(uint32_t width, uint32_t height) {
    SegmentationSize s{width, height};
    while (s.width > 1280 || s.height > 1280) {
        s.width = s.width / 2 + s.width % 2;
        s.height = s.height / 2 + s.height % 2;
    }
    return s;
}

SegmentationSize matte_size(SegmentationSize processing, uint32_t longest) {
    const double width = std::max(processing.width, 1u);
    const double height = std::max(processing.height, 1u);
    const double scale = std::min(1.0, longest / std::max(width, height));
    auto side = [&](double v) {
        return static_cast<uint32_t>(std::clamp(std::round(v * scale), 1.0, 4294967295.0));
    };
    return {side(width), side(height)};
}

SegmentationTurn take_segmentation_turn(SegmentationStates& states, const SegmentationKey& key,
                                        const BackgroundRemovalSettings& settings, uint32_t width,
                                        uint32_t height, uint64_t frame) {
    const bool landscape = segmentation_landscape(width, height);
    const SegmentationSize processing = segmentation_size(width, height);
    SegmentationTurn turn;
    auto found = states.find(key);
    if (found == states.end() || found->second.high_quality != settings.high_quality ||
        found->second.landscape != landscape || found->second.processing != processing) {
        SegmentationState fresh;
        fresh.high_quality = settings.high_quality;
        fresh.landscape = landscape;
        fresh.processing = processing;
        found = states.insert_or_assign(key, fresh).first;
        turn.fresh = true;
    }
    SegmentationState& state = found->second;
    state.last_used = frame;
    turn.network_runs = state.counter % std::max<uint32_t>(settings.interval, 1) == 0;
    ++state.counter;
    turn.state = &state;
    return turn;
}

FilterParams background_removal_params(const BackgroundRemovalSettings& s, float alpha,
                                       uint32_t width, uint32_t height, SegmentationSize matte,
                                       bool background_only) {
    FilterParams p = pass_params(10, alpha, width, height);
    p.b = {s.threshold, s.softness, background_only ? 3.0f : static_cast<float>(s.background),
           s.detailed_edges ? 1.0f : 0.0f};
    p.c = s.colour;
    p.d = {1, 1.0f / static_cast<float>(std::max(matte.width, 1u)),
           1.0f / static_cast<float>(std::max(matte.height, 1u)), 0};
    return p;
}

}  // namespace tandra::render
