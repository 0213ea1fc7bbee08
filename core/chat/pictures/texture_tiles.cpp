#include "chat/pictures/texture_tiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "chat/pictures/svg_picture.h"

namespace tandra::chat {

namespace {

#define TILE_SVG(width, height, body)                                                           \
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" width "\" height=\"" height "\">" body \
    "</svg>"

// White shapes unless a shape says otherwise; in the order the cards' settings list them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> tiles = {{
    {"dots", TILE_SVG("20", "20", "<circle cx=\"2\" cy=\"2\" r=\"1\" fill=\"#fff\"/>")},
    {"lines", TILE_SVG("20", "20",
                       "<line x1=\"0\" y1=\"10\" x2=\"20\" y2=\"10\" stroke=\"#fff\" "
                       "stroke-width=\"0.5\"/>")},
    {"grid", TILE_SVG("20", "20",
                      "<line x1=\"10\" y1=\"0\" x2=\"10\" y2=\"20\" stroke=\"#fff\" "
                      "stroke-width=\"0.3\"/>"
                      "<line x1=\"0\" y1=\"10\" x2=\"20\" y2=\"10\" stroke=\"#fff\" "
                      "stroke-width=\"0.3\"/>")},
    {"confetti", TILE_SVG("40", "40",
                          "<rect x=\"5\" y=\"5\" width=\"3\" height=\"3\" fill=\"#fff\" "
                          "transform=\"rotate(45 6.5 6.5)\"/>"
                          "<rect x=\"25\" y=\"15\" width=\"2\" height=\"2\" fill=\"#fff\" "
                          "transform=\"rotate(30 26 16)\"/>"
                          "<rect x=\"15\" y=\"30\" width=\"3\" height=\"3\" fill=\"#fff\" "
                          "transform=\"rotate(60 16.5 31.5)\"/>")},
    {"waves", TILE_SVG("40", "20",
                       "<path d=\"M0 10 Q10 0 20 10 T40 10\" fill=\"none\" stroke=\"#fff\" "
                       "stroke-width=\"0.5\"/>")},
    // The rectangle names no colour: it takes the default, and the filter replaces it anyway.
    {"noise", TILE_SVG("100", "100",
                       "<filter id=\"n\"><feTurbulence type=\"fractalNoise\" "
                       "baseFrequency=\"0.8\"/></filter>"
                       "<rect width=\"100\" height=\"100\" filter=\"url(#n)\" opacity=\"0.5\"/>")},
    {"geo", TILE_SVG("40", "40",
                     "<polygon points=\"20,5 35,35 5,35\" fill=\"none\" stroke=\"#fff\" "
                     "stroke-width=\"0.5\"/>")},
    {"stars", TILE_SVG("50", "50",
                       "<polygon points=\"25,2 28,18 45,18 31,28 36,45 25,35 14,45 19,28 5,18 "
                       "22,18\" fill=\"#fff\" opacity=\"0.5\" "
                       "transform=\"scale(0.4) translate(30,30)\"/>")},
    {"checkers", TILE_SVG("20", "20",
                          "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#fff\" "
                          "opacity=\"0.3\"/>"
                          "<rect x=\"10\" y=\"10\" width=\"10\" height=\"10\" fill=\"#fff\" "
                          "opacity=\"0.3\"/>")},
    {"diagonal", TILE_SVG("20", "20",
                          "<line x1=\"0\" y1=\"20\" x2=\"20\" y2=\"0\" stroke=\"#fff\" "
                          "stroke-width=\"0.5\"/>")},
    {"hexagon", TILE_SVG("30", "26",
                         "<polygon points=\"15,0 30,7.5 30,19.5 15,26 0,19.5 0,7.5\" "
                         "fill=\"none\" stroke=\"#fff\" stroke-width=\"0.5\"/>")},
    {"circuit", TILE_SVG("40", "40",
                         "<path d=\"M0 20 L15 20 L15 10 L25 10 L25 20 L40 20\" fill=\"none\" "
                         "stroke=\"#fff\" stroke-width=\"0.5\"/>"
                         "<circle cx=\"15\" cy=\"20\" r=\"2\" fill=\"#fff\" opacity=\"0.5\"/>"
                         "<circle cx=\"25\" cy=\"10\" r=\"2\" fill=\"#fff\" opacity=\"0.5\"/>")},
}};

#undef TILE_SVG

}  // namespace

std::optional<std::string_view> texture_svg_for_pattern(std::string_view name) {
    for (const auto& [pattern, document] : tiles) {
        if (pattern == name) {
            return document;
        }
    }
    return std::nullopt;
}

std::optional<std::string> make_texture_address(std::string_view name, float scale) {
    if (!texture_svg_for_pattern(name)) {
        return std::nullopt;
    }
    // The product is a 32-bit float, as the scale is: 0.255 gives exactly 25.5, so 26. A scale
    // that is not a number counts as the tile's own size.
    const float held = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 16.0f);
    const float product = held * 100.0f;
    const auto percent = static_cast<uint32_t>(std::lround(product));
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
    if (number.empty() ||
        !std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint32_t percent = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), percent);
    if (error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    const std::optional<std::string_view> document = texture_svg_for_pattern(name);
    if (!document) {
        return std::nullopt;
    }
    return render_svg_picture(*document, static_cast<float>(percent) / 100.0f);
}

}  // namespace tandra::chat
