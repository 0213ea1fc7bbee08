#include "chat/texture_tiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace tandra::chat {

namespace {

struct Point {
    double x = 0, y = 0;
};

// One white shape of a tile, in the tile's own units.
struct Shape {
    enum class Kind { fill_polygon, stroke_polyline, fill_circle } kind;
    std::vector<Point> points;  // a circle: its centre
    double size = 0;            // stroke width, or circle radius
    double opacity = 1;
    bool closed = false;  // a stroked outline joins its last point to its first
};

struct Tile {
    std::string_view name;
    uint32_t width, height;
    std::vector<Shape> shapes;
};

Shape line(std::vector<Point> points, double width, bool closed = false) {
    return {Shape::Kind::stroke_polyline, std::move(points), width, 1, closed};
}

Shape polygon(std::vector<Point> points, double opacity = 1) {
    return {Shape::Kind::fill_polygon, std::move(points), 0, opacity, true};
}

Shape circle(Point centre, double radius, double opacity = 1) {
    return {Shape::Kind::fill_circle, {centre}, radius, opacity, false};
}

// A square of side `side` at (x, y) turned by `degrees` about (cx, cy).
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

// A quadratic curve from `from` to `to` around `control`, as short straight pieces.
void add_curve(std::vector<Point>& out, Point from, Point control, Point to) {
    for (int i = 1; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        out.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                       u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
}

std::vector<Point> waves() {
    // "M0 10 Q10 0 20 10 T40 10": the second curve's control mirrors the first's.
    std::vector<Point> out{{0, 10}};
    add_curve(out, {0, 10}, {10, 0}, {20, 10});
    add_curve(out, {20, 10}, {30, 20}, {40, 10});
    return out;
}

std::vector<Point> star() {
    const double xy[] = {25, 2,  28, 18, 45, 18, 31, 28, 36, 45,
                         25, 35, 14, 45, 19, 28, 5,  18, 22, 18};
    std::vector<Point> out;
    for (size_t i = 0; i < std::size(xy); i += 2) {
        out.push_back({0.4 * (xy[i] + 30), 0.4 * (xy[i + 1] + 30)});  // scale(0.4) translate(30,30)
    }
    return out;
}

const std::vector<Tile>& tiles() {
    static const std::vector<Tile> table = {
        {"dots", 20, 20, {circle({2, 2}, 1)}},
        {"lines", 20, 20, {line({{0, 10}, {20, 10}}, 0.5)}},
        {"grid", 20, 20, {line({{10, 0}, {10, 20}}, 0.3), line({{0, 10}, {20, 10}}, 0.3)}},
        {"confetti",
         40,
         40,
         {turned_square(5, 5, 3, 45, {6.5, 6.5}), turned_square(25, 15, 2, 30, {26, 16}),
          turned_square(15, 30, 3, 60, {16.5, 31.5})}},
        {"waves", 40, 20, {line(waves(), 0.5)}},
        {"noise", 100, 100, {}},  // a turbulence filter: not drawn here
        {"geo", 40, 40, {line({{20, 5}, {35, 35}, {5, 35}}, 0.5, true)}},
        {"stars", 50, 50, {polygon(star(), 0.5)}},
        {"checkers",
         20,
         20,
         {polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.3),
          polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}}, 0.3)}},
        {"diagonal", 20, 20, {line({{0, 20}, {20, 0}}, 0.5)}},
        {"hexagon",
         30,
         26,
         {line({{15, 0}, {30, 7.5}, {30, 19.5}, {15, 26}, {0, 19.5}, {0, 7.5}}, 0.5, true)}},
        {"circuit",
         40,
         40,
         {line({{0, 20}, {15, 20}, {15, 10}, {25, 10}, {25, 20}, {40, 20}}, 0.5),
          circle({15, 20}, 2, 0.5), circle({25, 10}, 2, 0.5)}},
    };
    return table;
}

const Tile* find_tile(std::string_view name) {
    for (const Tile& tile : tiles()) {
        if (tile.name == name) {
            return &tile;
        }
    }
    return nullptr;
}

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

// Shapes laid over each other at their opacity, each with its own coverage.
ChatImage draw(const Tile& tile, double scale, uint32_t width, uint32_t height) {
    const size_t count = size_t{width} * height;
    std::vector<float> alpha(count, 0);
    std::vector<uint16_t> samples(count);
    for (const Shape& shape : tile.shapes) {
        std::ranges::fill(samples, 0);
        mark_shape(samples, width, height, scale, shape);
        for (size_t i = 0; i < count; ++i) {
            const float a = float(shape.opacity) * float(std::popcount(samples[i])) / 16;
            alpha[i] = a + alpha[i] * (1 - a);
        }
    }
    ChatImageFrame frame;
    frame.pixels.assign(count * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        if (alpha[i] > 0) {
            frame.pixels[i * 4] = frame.pixels[i * 4 + 1] = frame.pixels[i * 4 + 2] = 255;
            frame.pixels[i * 4 + 3] = static_cast<uint8_t>(std::lround(alpha[i] * 255));
        }
    }
    ChatImage image;
    image.width = width;
    image.height = height;
    image.frames.push_back(std::move(frame));
    return image;
}

}  // namespace

bool is_texture_pattern(std::string_view name) {
    return find_tile(name) != nullptr;
}

std::optional<std::string> make_texture_address(std::string_view name, float scale) {
    if (!is_texture_pattern(name)) {
        return std::nullopt;
    }
    const float held = std::clamp(scale, 0.25f, 16.0f);
    const auto percent = static_cast<uint32_t>(std::lround(double(held) * 100));
    return std::string(texture_address_prefix) + std::string(name) + "@" + std::to_string(percent);
}

std::optional<ChatImage> read_texture_address(std::string_view address) {
    if (!address.starts_with(texture_address_prefix)) {
        return std::nullopt;
    }
    address.remove_prefix(texture_address_prefix.size());
    const size_t at = address.find('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view name = address.substr(0, at);
    std::string_view number = address.substr(at + 1);
    if (number.starts_with('+')) {
        number.remove_prefix(1);
    }
    uint32_t percent = 0;
    if (number.empty() ||
        !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), percent);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    const Tile* tile = find_tile(name);
    if (tile == nullptr || tile->shapes.empty()) {
        return std::nullopt;
    }
    const double scale = static_cast<float>(percent) / 100.0f;
    const auto side = [&](uint32_t own) { return std::max<double>(std::round(own * scale), 1); };
    const double width = side(tile->width), height = side(tile->height);
    if (width > texture_tile_max_side || height > texture_tile_max_side) {
        return std::nullopt;
    }
    return draw(*tile, std::max(scale, 1e-6), static_cast<uint32_t>(width),
                static_cast<uint32_t>(height));
}

}  // namespace tandra::chat
