#pragma once
// The passes that blur one picture along a line, about a centre (spin) or outward from it
// (zoom), optionally only inside a region: each a mode of the filter program with its parameter
// block and the size it draws at. Large radii first halve the picture, up to three times, so no
// pass takes more than 64 taps each way.

#include <array>
#include <cstdint>
#include <vector>

#include "render/card/shaders/filter_program.h"

namespace tandra::render {

enum class DirectionalBlurKind : uint32_t { plain = 0, line = 1, spin = 2, zoom = 3 };

struct DirectionalBlurSettings {
    DirectionalBlurKind kind = DirectionalBlurKind::line;
    float angle = 0;                          // radians
    std::array<float, 4> region{0, 0, 1, 1};  // left, top, right, bottom, texture coordinates
    std::array<float, 2> feather{};           // width, offset
    uint8_t region_mode = 2;                  // 2: the whole picture; else bit 0 inverts the region
    float radius = 0;                         // pixels at the input's size
    std::array<float, 2> centre{0.5f, 0.5f};
    uint8_t fading_edges = 0;  // bit 0: outside the picture is transparent
    uint8_t box = 0;           // non-zero: equal weights
};

enum class DirectionalPassKind : uint8_t { reduction, blur, region_mix };

struct DirectionalBlurPass {
    DirectionalPassKind kind = DirectionalPassKind::blur;
    FilterParams params;
    uint32_t width = 0;  // the pass's target
    uint32_t height = 0;
};

struct DirectionalBlurPlan {
    // Kind plain: the simple blur makes the blurred picture instead of these passes.
    bool plain = false;
    std::vector<DirectionalBlurPass>
        passes;  // in order; a region mix reads the input and the blurred one
};

// `alpha_mode`: how the input stores alpha (0 straight, 1 premultiplied, 2 opaque); every
// picture made on the way is premultiplied. Sizes, radii and angles that are not numbers count
// as 0.
DirectionalBlurPlan plan_directional_blur(const DirectionalBlurSettings& settings, uint32_t width,
                                          uint32_t height, uint32_t out_width, uint32_t out_height,
                                          uint32_t alpha_mode, const std::array<float, 4>& inner);

}  // namespace tandra::render
