#include "render/generated/chat_overlay/values/colour_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/unicode.h"

namespace tandra::chat_overlay {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

double linear_channel(uint8_t v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
}  // namespace

std::optional<Rgba8> parse_hex_color(std::string_view text) {
    text = trim_white_space(text);
    while (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    Rgba8 out{0, 0, 0, 255};
    for (int i = 0; i < 3; ++i) {
        int hi = hex_digit(text[2 * i]);
        int lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

double relative_luminance(Rgba8 color) {
    return 0.2126 * linear_channel(color[0]) + 0.7152 * linear_channel(color[1]) +
           0.0722 * linear_channel(color[2]);
}

double contrast_ratio(Rgba8 a, Rgba8 b) {
    double la = relative_luminance(a);
    double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgba8 ensure_contrast(Rgba8 color, Rgba8 background) {
    double target = relative_luminance(background) < 0.4 ? 255.0 : 0.0;
    for (int move = 0; move < 12; ++move) {
        if (contrast_ratio(color, background) >= 4.5) {
            return color;
        }
        for (int i = 0; i < 3; ++i) {
            double c = color[i] + (target - color[i]) * 0.18;
            color[i] = static_cast<uint8_t>(std::clamp(std::round(c), 0.0, 255.0));
        }
    }
    return color;
}

}  // namespace tandra::chat_overlay
