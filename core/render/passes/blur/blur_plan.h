#pragma once
// A soft (Gaussian) or box blur of any radius, planned as passes of the filter program: while the
// radius is large the picture is halved (at most 7 times), then one blur runs across and one
// down. At most 9 passes and 24 taps each side, whatever the radius.

#include <cstdint>
#include <vector>

#include "render/card/shaders/filter_program.h"

namespace tandra::render {

inline constexpr int blur_max_halvings = 7;
inline constexpr int blur_max_taps = 24;

struct BlurStep {
    FilterParams params;
    uint32_t width = 0;  // the pass's target
    uint32_t height = 0;
};

struct BlurPlan {
    std::vector<BlurStep> steps;  // halvings, then across, then down
    float sigma = 0;              // of the line passes, in taps
    int taps = 0;                 // each side
    uint32_t width = 0;           // of the result
    uint32_t height = 0;
};

// `input_alpha`: how the input holds alpha (0 straight, 1 premultiplied, 2 opaque); only the
// first pass reads it. `radius` in input pixels; one that is negative or not finite counts as 0.
// `fading_edges`: reads outside the picture are transparent, else the edge pixels repeat.
BlurPlan plan_blur(uint32_t width, uint32_t height, float input_alpha, float radius,
                   bool fading_edges, bool box);

}  // namespace tandra::render
