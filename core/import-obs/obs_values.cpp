#include "import-obs/obs_values.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tandra {

std::string color_to_hex(const std::array<float, 4>& rgba) {
    std::string out = "#";
    for (float channel : rgba) {
        // NaN is held to 0 like a channel below the range.
        const float held = channel > 0.0f ? std::min(channel, 1.0f) : 0.0f;
        const long byte = std::min(std::lround(static_cast<double>(held) * 255.0), 255L);
        out += fmt::format("{:02x}", byte);
    }
    return out;
}

std::string fps_text(double fps) {
    std::string text = fmt::format("{:.2f}", fps);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) {
            text.pop_back();
        }
        if (text.ends_with('.')) {
            text.pop_back();
        }
    }
    return text;
}

}  // namespace tandra
