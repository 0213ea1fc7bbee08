#pragma once
// Whether four corners make an axis-aligned rectangle, as the layer occlusion test needs.

#include <array>
#include <optional>

namespace tandra::render::clip_walls {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle (minimum x and y, maximum x and y) when every corner lies on a minimum or
// maximum of both axes, the four corners cover all four combinations and the rectangle has
// area; else none (a rotated square, two equal corners, a NaN corner).
std::optional<Rect> quad_as_rect(const std::array<Point, 4>& corners);

}  // namespace tandra::render::clip_walls
