#pragma once
// Where a layer's picture is cut and padded before its filters run: the blocks of the padded
// copies (pure; the passes are in filter_layer_picture.h).

#include <cstdint>
#include <string_view>

#include "render/card/shaders/filter_program.h"

namespace tandra::render {

// The kept rectangle of one crop, in the picture it reads; it may reach outside it.
struct CropStep {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const CropStep&, const CropStep&) = default;
};

// Mode 5 from a picture of `width` x `height` into a target of the step's size: pixel (i, j) of
// the target is pixel (i + x, j + y) of the picture, transparent outside it.
FilterParams crop_params(const CropStep& step, uint32_t width, uint32_t height, float alpha);

// 0 for the switcher, dynamic and mirror sources whatever their filters (they show other
// pictures at their own size), else the filters' reach.
float layer_margin(std::string_view source_type, float filters_reach);

struct PadPlan {
    uint32_t border = 0;  // whole pixels on every side
    uint32_t width = 0;   // of the padded target
    uint32_t height = 0;
    FilterParams params;
};

// The margin as whole pixels (negative or not a number 0, fraction dropped), used alike for the
// target's size and the picture's place in it, so the picture is copied texel for texel and
// never resampled. No side beyond the largest pass target: the border shrinks to fit.
PadPlan pad_plan(float margin, uint32_t width, uint32_t height, float alpha);

}  // namespace tandra::render
