#pragma once

// The four 1920 x 1080 layers the composing benchmarks draw, and the same blend written plainly in
// C++ on one processor thread: the baseline every GPU road is measured against.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandra::bench {

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;
constexpr int layer_count = 4;

// Premultiplied RGBA8: an opaque gradient under three translucent patterns.
inline std::vector<uint8_t> make_layer(int index) {
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
            const uint32_t alpha = index == 0 ? 255 : (x * 7 + y * 3 + index * 50) % 256;
            const uint32_t r = (x + index * 40) % 256, g = (y + index * 90) % 256, b = (x ^ y) % 256;
            p[0] = static_cast<uint8_t>(r * alpha / 255);
            p[1] = static_cast<uint8_t>(g * alpha / 255);
            p[2] = static_cast<uint8_t>(b * alpha / 255);
            p[3] = static_cast<uint8_t>(alpha);
        }
    }
    return pixels;
}

inline const std::vector<std::vector<uint8_t>>& layers() {
    static const std::vector<std::vector<uint8_t>> made = [] {
        std::vector<std::vector<uint8_t>> all;
        for (int i = 0; i < layer_count; ++i) {
            all.push_back(make_layer(i));
        }
        return all;
    }();
    return made;
}

// colour = source + destination x (255 - source alpha) / 255, rounded; alpha the same.
inline void compose_on_cpu(std::vector<uint8_t>& frame) {
    std::fill(frame.begin(), frame.end(), 0);
    for (const std::vector<uint8_t>& layer : layers()) {
        const uint8_t* s = layer.data();
        uint8_t* d = frame.data();
        for (size_t i = 0; i < frame.size(); i += 4) {
            const uint32_t keep = 255 - s[i + 3];
            for (size_t k = 0; k < 4; ++k) {
                d[i + k] = static_cast<uint8_t>(s[i + k] + (d[i + k] * keep + 127) / 255);
            }
        }
    }
}

}  // namespace tandra::bench
