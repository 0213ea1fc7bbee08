#pragma once
// `CardCanvas`: the premultiplied floating-point canvas cards and looks are painted on, and the
// small raster toolkit they share: colour texts, gradient sampling and fills, the radial glow,
// the border stroke, a picture fitted into a box, a Gaussian blur of a plane, and the conversion
// to straight 8-bit pixels. Every operation composes "over": d = c + (1 - c.a) d.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

using Premultiplied = std::array<float, 4>;

struct CardCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Premultiplied> pixels;  // rows from the top

    static CardCanvas transparent(uint32_t width, uint32_t height);
};

struct CardRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", five colour names, rgb() and rgba().
std::optional<Rgba8> parse_colour(std::string_view text);

Premultiplied premultiply(Rgba8 color);

// Stops evenly spaced from 0 to 1; none give transparent.
Premultiplied sample_gradient(std::span<const Rgba8> stops, float t);

// The CSS linear-gradient geometry: 0 degrees points up, angles grow clockwise.
void fill_linear_gradient(CardCanvas& canvas, CardRect rect, std::span<const Rgba8> stops,
                          float angle_degrees, std::span<const float> coverage);

void fill_radial_glow(CardCanvas& canvas, CardRect rect, float fx, float fy, Rgba8 color,
                      float reach, std::span<const float> coverage);

void stroke_card_border(CardCanvas& canvas, CardRect rect, float radius, float width, Rgba8 color);

// Scaled uniformly to fit and centred, sampled bilinearly; with a tint only the picture's alpha
// counts, without one its colours are inverted.
void draw_image_fit(CardCanvas& canvas, std::span<const uint8_t> pixels, uint32_t picture_width,
                    uint32_t picture_height, CardRect box, std::optional<Rgba8> tint);

// Three box blurs standing in for a Gaussian of standard deviation sigma; nothing below 0.3.
void gaussian_blur_plane(std::span<float> plane, uint32_t width, uint32_t height, float sigma);
void box_blur_pass(std::span<const float> source, std::span<float> destination, uint32_t width,
                   uint32_t height, uint32_t radius, bool horizontal);

std::vector<uint8_t> canvas_to_rgba8(std::span<const Premultiplied> pixels);

}  // namespace tandra::chat_overlay
