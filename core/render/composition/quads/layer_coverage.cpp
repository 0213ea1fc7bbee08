#include "render/composition/quads/layer_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tandra::render {
namespace {

CoverRect box_of(const std::array<LayoutPoint, 4>& corners) {
    CoverRect box{corners[0][0], corners[0][1], corners[0][0], corners[0][1]};
    for (const LayoutPoint& p : corners) {
        box.x0 = std::min(box.x0, p[0]);
        box.y0 = std::min(box.y0, p[1]);
        box.x1 = std::max(box.x1, p[0]);
        box.y1 = std::max(box.y1, p[1]);
    }
    return box;
}

bool axis_aligned(const std::array<LayoutPoint, 4>& corners, const CoverRect& box) {
    bool seen[2][2] = {};
    for (const LayoutPoint& p : corners) {
        const bool left = p[0] == box.x0, right = p[0] == box.x1;
        const bool top = p[1] == box.y0, bottom = p[1] == box.y1;
        if (!(left || right) || !(top || bottom)) {
            return false;
        }
        seen[right ? 1 : 0][bottom ? 1 : 0] = true;
    }
    return seen[0][0] && seen[0][1] && seen[1][0] && seen[1][1] && box.x0 < box.x1 &&
           box.y0 < box.y1;
}

bool all_one(const std::array<float, 4>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v == 1.0f; });
}

double area(const CoverRect& r) {
    return (r.x1 - r.x0) * (r.y1 - r.y0);
}

}  // namespace

LayerCoverage layer_coverage(const LaidOutScene& scene, const LayerDrawEntry& entry,
                             uint32_t alpha_mode, bool overridden, uint32_t target_height) {
    const PlacedLayer& layer = scene.layers.at(entry.layer);
    LayerCoverage coverage;
    // A layer drawn only into clip masks paints nothing here and hides nothing.
    coverage.testable =
        alpha_mode != alpha_nothing && !overridden && !scene.mask_only.contains(entry.layer);
    coverage.box = box_of(layer.corners);
    if (!all_one(layer.depth)) {
        const double pixel = 1.0 / std::max<uint32_t>(target_height, 1);
        coverage.box = {coverage.box.x0 - pixel, coverage.box.y0 - pixel, coverage.box.x1 + pixel,
                        coverage.box.y1 + pixel};
    }
    const bool opaque_picture = alpha_mode == 2 || (alpha_mode == 0 && layer.plain_picture);
    if (coverage.testable && entry.part == 0 && !entry.clip_mask && opaque_picture &&
        layer.tint[3] >= 1.0f && !layer.look && layer.pipeline == 0 && all_one(layer.depth) &&
        all_one(layer.shade) && layer.blur[0] == 0 && layer.blur[1] == 0 &&
        !scene.never_opaque.contains(entry.layer) && axis_aligned(layer.corners, coverage.box)) {
        coverage.opaque = coverage.box;
    }
    return coverage;
}

std::vector<bool> hidden_layers(std::span<const LayerCoverage> coverage) {
    std::vector<bool> hidden(coverage.size(), false);
    std::vector<CoverRect> occluders;
    for (size_t i = coverage.size(); i-- > 0;) {
        const LayerCoverage& c = coverage[i];
        if (c.testable && std::any_of(occluders.begin(), occluders.end(),
                                      [&](const CoverRect& o) { return o.contains(c.box); })) {
            hidden[i] = true;
        }
        if (!c.opaque || hidden[i]) {
            continue;
        }
        const CoverRect& rect = *c.opaque;
        if (std::any_of(occluders.begin(), occluders.end(),
                        [&](const CoverRect& o) { return o.contains(rect); })) {
            continue;
        }
        std::erase_if(occluders, [&](const CoverRect& o) { return rect.contains(o); });
        occluders.push_back(rect);
        if (occluders.size() == 17) {
            std::stable_sort(occluders.begin(), occluders.end(),
                             [](const CoverRect& a, const CoverRect& b) {
                                 return std::strong_order(area(a), area(b)) > 0;
                             });
            occluders.resize(16);
        }
    }
    return hidden;
}

bool draw_covered_layers() {
    static const bool covered = [] {
        const char* value = std::getenv("TANDRA_DRAW_COVERED");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return covered;
}

}  // namespace tandra::render
