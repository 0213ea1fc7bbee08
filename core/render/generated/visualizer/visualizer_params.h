#pragma once
// The visualizer shader's parameter block filled from the settings and the latest analysis, and
// the fingerprint that lets the compositor skip redrawing an unchanged visualizer.

#include <array>
#include <cstdint>

#include "render/card/shaders/generated_looks_program.h"
#include "render/common/colours/colour_lists.h"
#include "render/common/colours/gradient_fill.h"
#include "render/generated/visualizer/visualizer_analysis.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra::visualizer {

// The layer's gradient as the shader takes it: its kind and angle, and the fill's colour at
// i / 63 for i = 0 ... 63, packed with red in the lowest byte, then green, blue and alpha.
struct VisualizerGradient {
    render::GradientKind kind = render::GradientKind::linear;
    float angle_degrees = 0;
    std::array<render::PackedColour, 64> colours{};
};

// The picture is a x b pixels (the natural size, each side capped); the natural size c x d sets
// the bar count, and a capped picture scales widths, gaps, steps and the line by a / c. `fill`
// is the settings' gradient read by the fill reader, or none for the solid colour.
render::VisualizerLook visualizer_params(const VisualizerSettings& settings,
                                         const VisualizerFrame* frame, uint32_t picture_width,
                                         uint32_t picture_height, uint32_t natural_width,
                                         uint32_t natural_height,
                                         const VisualizerGradient* gradient);

// SipHash-1-3 (keys 0) over the block's length as 8 little-endian bytes, then its bytes.
uint64_t params_fingerprint(const render::VisualizerLook& params);

}  // namespace tandra::visualizer
