#pragma once
// A capture layer (camera, game, window or display capture) counts only where a visible part of
// it is on the canvas and not hidden under opaque layers drawn above it. Each collected layer
// keeps its corners on the canvas and the regions it is clipped to (a region is a list of quads:
// a point must lie in one quad of every region); coverage is measured by sampling a 64 x 64 grid
// over the layer's bounding box.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

using CanvasPoint = std::array<double, 2>;
using CanvasQuad = std::array<CanvasPoint, 4>;  // corners in order around the quad

struct CaptureLayer {
    std::vector<std::vector<CanvasQuad>> clips;
    Uuid source_id;
    CanvasQuad corners{};
    bool covers = false;  // hides what lies under it inside its quad
    // A capture the viewer may see; false for another layer, kept only for what it hides.
    bool shows = true;
};

struct CaptureCoverage {
    uint32_t inside = 0;
    uint32_t covered = 0;
    CanvasPoint centre{};  // the mean of the visible samples
};

// Inside the quad (every edge that is not degenerate turns the same way; an area above 1e-12)
// and inside one quad of every clip region.
bool point_in_capture_layer(const CaptureLayer& layer, CanvasPoint p);

// The layer at `index`: its samples inside it, those hidden under a later covering layer, and
// the centre of the rest.
CaptureCoverage measure_coverage(std::span<const CaptureLayer> layers, size_t index);

}  // namespace tandra::render
