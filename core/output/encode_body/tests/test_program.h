#pragma once
// The program the tests encode: a colour pattern that moves a step each picture, a 1 kHz tone
// in 10 ms blocks, and the settings of a small software encode.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "output/encode_setup/encode_settings.h"

namespace tandra::output::body_test {

inline constexpr std::chrono::seconds long_bound{30};
inline constexpr uint32_t test_width = 320;
inline constexpr uint32_t test_height = 240;
inline constexpr uint32_t test_fps = 30;

inline EncodeSettings small_software_encode() {
    EncodeSettings s;
    s.encoder = "libx264";
    s.width = test_width;
    s.height = test_height;
    s.fps_num = test_fps;
    s.fps_den = 1;
    s.kbps = 800;
    s.keyint_seconds = 1;
    return s;
}

inline std::shared_ptr<const std::vector<uint8_t>> pattern(uint64_t index) {
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t{test_width} * test_height * 4);
    uint8_t* p = pixels->data();
    for (uint32_t y = 0; y < test_height; ++y) {
        for (uint32_t x = 0; x < test_width; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(x + 4 * index);
            p[1] = static_cast<uint8_t>(y + 2 * index);
            p[2] = static_cast<uint8_t>((x + y) / 2 + 3 * index);
            p[3] = 255;
        }
    }
    return pixels;
}

inline std::shared_ptr<const std::vector<float>> tone(uint64_t block) {
    auto samples = std::make_shared<std::vector<float>>(480 * 2);
    for (size_t n = 0; n < 480; ++n) {
        const double t = static_cast<double>(block * 480 + n) / 48000.0;
        const auto v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * t));
        (*samples)[2 * n] = v;
        (*samples)[2 * n + 1] = v;
    }
    return samples;
}

}  // namespace tandra::output::body_test
