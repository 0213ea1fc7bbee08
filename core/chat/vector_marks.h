#pragma once
// Small flat pictures drawn from shapes: filled polygons and circles and stroked lines, each in
// one colour at an opacity, laid over each other in order, every pixel sampled 4 x 4 times. The
// chat's built-in pictures (texture tiles, platform marks) are made this way.

#include <array>
#include <cstdint>
#include <vector>

#include "chat/chat_images.h"

namespace tandra::chat {

struct Point {
    double x = 0, y = 0;
};

struct Shape {
    enum class Kind { fill_polygon, stroke_polyline, fill_circle } kind;
    std::vector<Point> points;  // a circle: its centre
    double size = 0;            // stroke width, or circle radius
    double opacity = 1;
    bool closed = false;  // a stroked outline joins its last point to its first
    std::array<uint8_t, 3> colour{255, 255, 255};
};

Shape line(std::vector<Point> points, double width, bool closed = false);
Shape polygon(std::vector<Point> points, double opacity = 1);
Shape circle(Point centre, double radius, double opacity = 1);
// A square of side `side` at (x, y) turned by `degrees` about `about`.
Shape turned_square(double x, double y, double side, double degrees, Point about);
// A quadratic curve from `from` to `to` around `control`, appended as short straight pieces.
void add_curve(std::vector<Point>& out, Point from, Point control, Point to);
Shape coloured(Shape shape, std::array<uint8_t, 3> colour);

// The shapes (in their own units, drawn `scale` pixels a unit) as a straight-alpha picture.
ChatImage draw_shapes(const std::vector<Shape>& shapes, double scale, uint32_t width,
                      uint32_t height);

}  // namespace tandra::chat
