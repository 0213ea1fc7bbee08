#include "chat/platform_marks.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "chat/vector_marks.h"

namespace tandra::chat {

namespace {

using Colour = std::array<uint8_t, 3>;
constexpr Colour white{255, 255, 255};

Shape rect(double x0, double y0, double x1, double y1, Colour colour) {
    return coloured(polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}), colour);
}

// A disc with a white play triangle, or with another white mark.
std::vector<Shape> disc(Colour colour, std::vector<Shape> marks) {
    std::vector<Shape> shapes{coloured(circle({12, 12}, 10), colour)};
    for (Shape& mark : marks) {
        shapes.push_back(std::move(mark));
    }
    return shapes;
}

std::vector<Point> ring(Point centre, double radius) {
    std::vector<Point> points;
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * std::numbers::pi * i / 48;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

// Each mark on a 24-unit square.
std::optional<std::vector<Shape>> mark_shapes(std::string_view key) {
    if (key == "twitch") {
        const Colour purple{0x91, 0x46, 0xff};
        return std::vector<Shape>{
            coloured(
                polygon({{3, 2}, {21, 2}, {21, 14}, {15, 20}, {11, 20}, {8, 23}, {8, 20}, {3, 20}}),
                purple),
            rect(10, 6, 12, 12, white), rect(15, 6, 17, 12, white)};
    }
    if (key == "youtube") {
        const Colour red{0xff, 0x00, 0x00};
        std::vector<Shape> shapes{rect(2, 9, 22, 15, red), rect(6, 5, 18, 19, red)};
        for (const Point corner : {Point{6, 9}, Point{18, 9}, Point{6, 15}, Point{18, 15}}) {
            shapes.push_back(coloured(circle(corner, 4), red));
        }
        shapes.push_back(polygon({{10, 8.5}, {16, 12}, {10, 15.5}}));
        return shapes;
    }
    if (key == "kick") {
        const Colour green{0x53, 0xfc, 0x18};
        const Colour black{0, 0, 0};
        return std::vector<Shape>{
            rect(2, 2, 22, 22, green), rect(6, 5, 10, 19, black),
            coloured(polygon({{10, 11}, {14, 5}, {18, 5}, {13, 12}, {18, 19}, {14, 19}, {10, 13}}),
                     black)};
    }
    if (key == "owncast") {
        return disc({0x78, 0x71, 0xff}, {circle({12, 12}, 4)});
    }
    if (key == "rumble") {
        return disc({0x85, 0xc7, 0x42}, {polygon({{9.5, 7}, {17, 12}, {9.5, 17}})});
    }
    if (key == "orbisk") {
        return disc({0x2b, 0xb3, 0xc0}, {line(ring({12, 12}, 5.5), 2, true)});
    }
    return std::nullopt;
}

}  // namespace

std::optional<ChatImage> platform_mark(std::string_view address) {
    if (!address.starts_with(platform_mark_prefix)) {
        return std::nullopt;
    }
    const auto shapes = mark_shapes(address.substr(platform_mark_prefix.size()));
    if (!shapes) {
        return std::nullopt;
    }
    return draw_shapes(*shapes, platform_mark_side / 24.0, platform_mark_side, platform_mark_side);
}

}  // namespace tandra::chat
