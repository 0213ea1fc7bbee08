#include "chat/vector_marks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace tandra::chat {

namespace {

double segment_distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool inside(Point p, const std::vector<Point>& polygon) {
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

struct Box {
    double x0, y0, x1, y1;  // tile units
};

// Marks which of a pixel's 4 x 4 samples `test` covers, for the pixels of `box` only, so that a
// thin line across a large tile costs its own pixels, not the tile's.
template <typename Test>
void mark(std::vector<uint16_t>& samples, uint32_t width, uint32_t height, double scale, Box box,
          Test test) {
    const auto first = [&](double v, uint32_t limit) {
        return static_cast<uint32_t>(std::clamp(std::floor(v * scale), 0.0, double(limit)));
    };
    const auto last = [&](double v, uint32_t limit) {
        return static_cast<uint32_t>(std::clamp(std::ceil(v * scale), 0.0, double(limit)));
    };
    for (uint32_t y = first(box.y0, height); y < last(box.y1, height); ++y) {
        for (uint32_t x = first(box.x0, width); x < last(box.x1, width); ++x) {
            uint16_t& bits = samples[size_t{y} * width + x];
            for (int j = 0; j < 4; ++j) {
                for (int i = 0; i < 4; ++i) {
                    const Point p{(x + (i + 0.5) / 4) / scale, (y + (j + 0.5) / 4) / scale};
                    if (test(p)) {
                        bits |= uint16_t(1u << (j * 4 + i));
                    }
                }
            }
        }
    }
}

Box bounds(const std::vector<Point>& points, double grow) {
    Box box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point p : points) {
        box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
               std::max(box.y1, p.y)};
    }
    return {box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow};
}

void mark_shape(std::vector<uint16_t>& samples, uint32_t width, uint32_t height, double scale,
                const Shape& shape) {
    switch (shape.kind) {
        case Shape::Kind::fill_circle: {
            const Point c = shape.points[0];
            const double r = shape.size;
            mark(samples, width, height, scale, {c.x - r, c.y - r, c.x + r, c.y + r},
                 [&](Point p) { return std::hypot(p.x - c.x, p.y - c.y) <= r; });
            return;
        }
        case Shape::Kind::fill_polygon:
            mark(samples, width, height, scale, bounds(shape.points, 0),
                 [&](Point p) { return inside(p, shape.points); });
            return;
        case Shape::Kind::stroke_polyline: {
            const size_t n = shape.points.size();
            const double half = shape.size / 2;
            for (size_t i = 0; i + 1 < n + (shape.closed ? 1 : 0); ++i) {
                const Point a = shape.points[i], b = shape.points[(i + 1) % n];
                mark(samples, width, height, scale, bounds({a, b}, half),
                     [&](Point p) { return segment_distance(p, a, b) <= half; });
            }
            return;
        }
    }
}

}  // namespace

Shape line(std::vector<Point> points, double width, bool closed) {
    return {Shape::Kind::stroke_polyline, std::move(points), width, 1, closed, {255, 255, 255}};
}

Shape polygon(std::vector<Point> points, double opacity) {
    return {Shape::Kind::fill_polygon, std::move(points), 0, opacity, true, {255, 255, 255}};
}

Shape circle(Point centre, double radius, double opacity) {
    return {Shape::Kind::fill_circle, {centre}, radius, opacity, false, {255, 255, 255}};
}

Shape turned_square(double x, double y, double side, double degrees, Point about) {
    const double a = degrees * std::numbers::pi / 180;
    std::vector<Point> corners;
    for (const Point p :
         {Point{x, y}, Point{x + side, y}, Point{x + side, y + side}, Point{x, y + side}}) {
        const double dx = p.x - about.x, dy = p.y - about.y;
        corners.push_back({about.x + dx * std::cos(a) - dy * std::sin(a),
                           about.y + dx * std::sin(a) + dy * std::cos(a)});
    }
    return polygon(std::move(corners));
}

void add_curve(std::vector<Point>& out, Point from, Point control, Point to) {
    for (int i = 1; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        out.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                       u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
}

Shape coloured(Shape shape, std::array<uint8_t, 3> colour) {
    shape.colour = colour;
    return shape;
}

// Shapes laid over each other at their opacity, each with its own coverage.
ChatImage draw_shapes(const std::vector<Shape>& shapes, double scale, uint32_t width,
                      uint32_t height) {
    const size_t count = size_t{width} * height;
    std::vector<float> alpha(count, 0);
    std::vector<std::array<float, 3>> premultiplied(count, {0, 0, 0});
    std::vector<uint16_t> samples(count);
    for (const Shape& shape : shapes) {
        std::ranges::fill(samples, 0);
        mark_shape(samples, width, height, scale, shape);
        for (size_t i = 0; i < count; ++i) {
            const float a = float(shape.opacity) * float(std::popcount(samples[i])) / 16;
            for (int c = 0; c < 3; ++c) {
                premultiplied[i][c] = shape.colour[c] * a + premultiplied[i][c] * (1 - a);
            }
            alpha[i] = a + alpha[i] * (1 - a);
        }
    }
    ChatImageFrame frame;
    frame.pixels.assign(count * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        if (alpha[i] > 0) {
            for (int c = 0; c < 3; ++c) {
                frame.pixels[i * 4 + c] = static_cast<uint8_t>(
                    std::clamp(std::lround(premultiplied[i][c] / alpha[i]), 0L, 255L));
            }
            frame.pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha[i] * 255));
        }
    }
    ChatImage image;
    image.width = width;
    image.height = height;
    image.frames.push_back(std::move(frame));
    return image;
}

}  // namespace tandra::chat
