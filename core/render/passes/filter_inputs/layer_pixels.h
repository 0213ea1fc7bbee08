#pragma once
// The CPU side of text and colour layers made for the filter phase: colours as bytes, solid
// layers, text bitmaps tinted with the text colour and laid over a background, the LED lamp
// pitch, and the key texts the layers are kept under.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

using Rgba8 = std::array<uint8_t, 4>;

// round(c x 255) clamped to 0..255 per channel; opaque white without a colour.
Rgba8 colour_bytes(const std::optional<std::array<float, 4>>& colour);

// width x height pixels all equal to `colour`.
std::vector<uint8_t> solid_pixels(uint32_t width, uint32_t height, Rgba8 colour);

// Every complete pixel gets the colour's R, G, B and alpha round(A x colour alpha); the bitmap's
// own colour is dropped.
std::vector<uint8_t> tint_pixels(std::span<const uint8_t> bitmap,
                                 const std::array<float, 4>& colour);

// Every pixel composited over `background` in place; a pixel where both are transparent stays.
void over_background(std::span<uint8_t> pixels, Rgba8 background);

// The LED lamp pitch in pixels: from the lettering (t the text's size value), else from the
// spacing (in reference heights, `reference_height` the canvas's), else the automatic pitch.
double led_pitch(uint32_t lettering, uint32_t size_value, std::optional<double> spacing,
                 double reference_height, double automatic);

// A text is blank when nothing but white space is left.
bool is_blank_text(std::string_view text);

// "text:", the job's key, "|" and the style's key.
std::string text_layer_key(std::string_view job_key, std::string_view text_style_key);

// An animated picture's key names its current frame: path "#" index; a still's is its path.
std::string picture_input_key(std::string_view path, std::optional<uint64_t> frame_index);

}  // namespace tandra::render
