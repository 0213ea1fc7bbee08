#pragma once
// Pictures made from fills on the processor before upload: a fill rasterised (through the alpha
// of a mask for gradient text), an outline drawn behind a picture, and a solid colour underlay.
// Pictures are RGBA bytes, 4 a pixel, rows from the top, rows packed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/generated/fills/fills.h"

namespace tandra::render {

// An outline as one 64-bit word: the stroke width in pixels as a 32-bit float in the low half,
// the colour's bytes R, G, B, A in the high half.
uint64_t pack_outline_params(float width, PackedColour colour);
float outline_width(uint64_t params);
PackedColour outline_colour(uint64_t params);

// A new width x height picture of the fill. With a mask (RGBA, at least width x height x 4
// bytes) each pixel's alpha is scaled by the mask's alpha, and pixels where it is 0 stay clear.
std::vector<uint8_t> render_fill(const Fill& fill, uint32_t width, uint32_t height,
                                 std::optional<std::span<const uint8_t>> mask = std::nullopt);

// Draws the outline behind the picture: every pixel within the stroke width of a mask byte of
// 128 or more (mask: one byte a pixel) gets the outline colour under it, anti-aliased at the
// stroke's edge. Opaque pixels keep their colour.
void outline_behind(std::span<uint8_t> pixels, std::span<const uint8_t> mask, uint32_t width,
                    uint32_t height, uint64_t params);

// Lays the colour under every whole pixel; a trailing partial pixel is left alone.
void underlay_color(std::span<uint8_t> pixels, PackedColour colour);

}  // namespace tandra::render
