#include "chat/texture_tiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "chat/vector_marks.h"

namespace tandra::chat {

namespace {

struct Tile {
    std::string_view name;
    uint32_t width, height;
    std::vector<Shape> shapes;
};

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
    return draw_shapes(tile->shapes, std::max(scale, 1e-6), static_cast<uint32_t>(width),
                       static_cast<uint32_t>(height));
}

}  // namespace tandra::chat
