#include "render/passes/filter_inputs/layer_pixels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra::render {
namespace {

uint8_t byte_of(double value) {
    const double r = std::round(value);
    if (!(r > 0))
        return 0;
    return r >= 255 ? 255 : static_cast<uint8_t>(r);
}

}  // namespace

Rgba8 colour_bytes(const std::optional<std::array<float, 4>>& colour) {
    if (!colour)
        return {255, 255, 255, 255};
    Rgba8 out{};
    for (size_t i = 0; i < 4; ++i)
        out[i] = byte_of(double((*colour)[i]) * 255);
    return out;
}

std::vector<uint8_t> solid_pixels(uint32_t width, uint32_t height, Rgba8 colour) {
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        std::copy(colour.begin(), colour.end(), pixels.begin() + static_cast<ptrdiff_t>(i));
    }
    return pixels;
}

std::vector<uint8_t> tint_pixels(std::span<const uint8_t> bitmap,
                                 const std::array<float, 4>& colour) {
    const Rgba8 bytes = colour_bytes(colour);
    std::vector<uint8_t> out(bitmap.begin(), bitmap.end());
    for (size_t i = 0; i + 4 <= out.size(); i += 4) {
        out[i] = bytes[0];
        out[i + 1] = bytes[1];
        out[i + 2] = bytes[2];
        out[i + 3] = byte_of(double(bitmap[i + 3]) * double(colour[3]));
    }
    return out;
}

void over_background(std::span<uint8_t> pixels, Rgba8 background) {
    const double b = background[3] / 255.0;
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        const double c = pixels[i + 3] / 255.0;
        const double under = b * (1 - c);
        const double e = under + c;
        if (!(e > 0))
            continue;
        for (size_t k = 0; k < 3; ++k) {
            pixels[i + k] = byte_of((background[k] * under + pixels[i + k] * c) / e);
        }
        pixels[i + 3] = byte_of(e * 255);
    }
}

double led_pitch(uint32_t lettering, uint32_t size_value, std::optional<double> spacing,
                 double reference_height, double automatic) {
    if (lettering != 0) {
        const double r = lettering == 1 ? 7 : 9;
        return std::clamp(std::round(size_value / 10.0 * 0.7 / r), 2.0, 256.0);
    }
    if (spacing) {
        const double p = *spacing * reference_height;
        return std::isfinite(p) ? std::clamp(p, 2.0, 256.0) : 2.0;
    }
    return automatic;
}

bool is_blank_text(std::string_view text) {
    return trim_white_space(text).empty();
}

std::string text_layer_key(std::string_view job_key, std::string_view text_style_key) {
    return fmt::format("text:{}|{}", job_key, text_style_key);
}

std::string picture_input_key(std::string_view path, std::optional<uint64_t> frame_index) {
    if (!frame_index)
        return std::string(path);
    return fmt::format("{}#{}", path, *frame_index);
}

}  // namespace tandra::render
