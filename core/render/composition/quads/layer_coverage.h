#pragma once
// Which layers of a run are hidden under opaque layers above them, so that they are not drawn.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/composition/layout/laid_out_scene.h"

namespace tandra::render {

struct LayerDrawEntry {
    uint64_t layer = 0;  // index into the scene's layers
    uint32_t part = 0;   // 0 whole, 1 content without border or glow, 2 border and glow only
    std::optional<uint64_t> clip_mask;  // index into the caller's mask groups
};

// How a picture stores alpha: 0 straight, 1 premultiplied, 2 opaque, 3 nothing to draw.
inline constexpr uint32_t alpha_nothing = 3;

struct CoverRect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    bool contains(const CoverRect& other) const {
        return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
    }
    friend bool operator==(const CoverRect&, const CoverRect&) = default;
};

struct LayerCoverage {
    bool testable = false;
    CoverRect box;
    std::optional<CoverRect> opaque;  // what the layer paints fully opaque
};

// A layer whose picture is missing or stood in for is not testable. A layer drawn whole and
// unclipped, with an opaque picture (or a plain straight-alpha one), full tint alpha, no look,
// blend 0, flat depth and shade, no blur and axis-aligned corners paints its rectangle opaque.
LayerCoverage layer_coverage(const LaidOutScene& scene, const LayerDrawEntry& entry,
                             uint32_t alpha_mode, bool overridden, uint32_t target_height);

// Walks from the top down with at most 16 occluders (the largest by area).
std::vector<bool> hidden_layers(std::span<const LayerCoverage> coverage);

// "1" in TANDRA_DRAW_COVERED draws every layer; read once per process.
bool draw_covered_layers();

}  // namespace tandra::render
