#include "render/sources/capture_layers/capture_layers.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

namespace {

constexpr int grid = 64;

bool in_quad(const CanvasQuad& q, CanvasPoint p) {
    int sign = 0;
    for (size_t i = 0; i < 4; ++i) {
        const CanvasPoint& a = q[i];
        const CanvasPoint& b = q[(i + 1) % 4];
        const double cross = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        if (std::abs(cross) < 1e-15) {
            continue;
        }
        const int s = cross > 0 ? 1 : -1;
        if (sign == 0) {
            sign = s;
        } else if (s != sign) {
            return false;
        }
    }
    if (sign == 0) {
        return false;
    }
    double twice_area = 0;
    for (size_t i = 0; i < 4; ++i) {
        const CanvasPoint& a = q[i];
        const CanvasPoint& b = q[(i + 1) % 4];
        twice_area += a[0] * b[1] - b[0] * a[1];
    }
    return std::abs(twice_area) / 2 > 1e-12;
}

}  // namespace

bool point_in_capture_layer(const CaptureLayer& layer, CanvasPoint p) {
    if (!in_quad(layer.corners, p)) {
        return false;
    }
    return std::all_of(layer.clips.begin(), layer.clips.end(), [&](const auto& region) {
        return std::any_of(region.begin(), region.end(),
                           [&](const CanvasQuad& q) { return in_quad(q, p); });
    });
}

CaptureCoverage measure_coverage(std::span<const CaptureLayer> layers, size_t index) {
    const CaptureLayer& layer = layers[index];
    double x0 = layer.corners[0][0], x1 = x0, y0 = layer.corners[0][1], y1 = y0;
    for (const CanvasPoint& c : layer.corners) {
        x0 = std::min(x0, c[0]);
        x1 = std::max(x1, c[0]);
        y0 = std::min(y0, c[1]);
        y1 = std::max(y1, c[1]);
    }
    const double w = x1 - x0;
    const double h = y1 - y0;
    CaptureCoverage coverage;
    double sum_x = 0;
    double sum_y = 0;
    for (int i = 0; i < grid; ++i) {
        for (int j = 0; j < grid; ++j) {
            const CanvasPoint p = {x0 + (j + 0.5) * w / grid, y0 + (i + 0.5) * h / grid};
            if (!point_in_capture_layer(layer, p)) {
                continue;
            }
            ++coverage.inside;
            const bool hidden =
                std::any_of(layers.begin() + static_cast<ptrdiff_t>(index) + 1, layers.end(),
                            [&](const CaptureLayer& above) {
                                return above.covers && point_in_capture_layer(above, p);
                            });
            if (hidden) {
                ++coverage.covered;
            } else {
                sum_x += p[0];
                sum_y += p[1];
            }
        }
    }
    const uint32_t visible = coverage.inside - coverage.covered;
    const double divisor = visible == 0 ? 1 : visible;
    coverage.centre = {sum_x / divisor, sum_y / divisor};
    return coverage;
}

}  // namespace tandra::render
