#pragma once
// What a blur box shows: a copy of the target under its box (grown by what the blur reads beyond
// it), blurred by its kind, then tinted, lit, pixelated and cut to the layer's shape in a last
// pass the size of the box on screen. Planned on the processor; blur_box_picture runs it.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/card/shaders/filter_program.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/passes/blur/blur_box_settings.h"

namespace tandra::render {

// The most taps each way of a motion, zoom or spin blur box's directional pass, and the most
// halvings before it (made while both sides pass 64 pixels and the reach passes 16).
inline constexpr int blur_box_directional_taps = 32;
inline constexpr int blur_box_directional_halvings = 3;

// One pass of the filter program and the size of its target.
struct BlurBoxStep {
    FilterParams params;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct BlurBoxPlan {
    // The backdrop rectangle in the target, never empty.
    uint32_t x0 = 0;
    uint32_t y0 = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t kind = 0;    // 0 to 5; a kind past 5 acts as soft
    bool blurred = false;  // false: the copy goes to the last pass as it is
    float radius = 0;      // of a soft or box blur, in pixels
    // Motion, zoom and spin: halvings of the backdrop, then one directional pass.
    std::vector<BlurBoxStep> directional;
    FilterParams last;         // at box_width x box_height
    uint32_t box_width = 1;
    uint32_t box_height = 1;
};

// None when the layer's crop is narrower than 1e-6 either way, its whole box is under half a
// pixel either way, or the grown box lies outside the target.
std::optional<BlurBoxPlan> plan_blur_box(const PlacedLayer& layer, const BlurBoxSettings& settings,
                                         double aspect, uint32_t target_width,
                                         uint32_t target_height);

}  // namespace tandra::render
