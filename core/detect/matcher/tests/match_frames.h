#pragma once
// Frames for the matcher's tests: a textured background of seeded noise, pictures cut from it
// and pasted into it, enlarged copies.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "detect/matcher/match_pictures.h"

namespace tandra::detect::testing {

struct Frame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    PixelView view() const { return {rgba, width, height, false}; }
    uint8_t* at(uint32_t x, uint32_t y) { return rgba.data() + (size_t{y} * width + x) * 4; }
};

// Smooth value noise: greys at the corners of 8-pixel cells blended across each cell, so that
// every window has contrast and broad edges that survive resampling.
inline Frame noise_frame(uint32_t width, uint32_t height, uint32_t seed) {
    Frame frame{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    auto corner = [seed](uint32_t gx, uint32_t gy) {
        uint32_t h = gx * 73856093u ^ gy * 19349663u ^ (seed + 1) * 83492791u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<double>((h >> 24) % 240 + 8);
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const double fx = (x % 8) / 8.0;
            const double fy = (y % 8) / 8.0;
            const uint32_t gx = x / 8;
            const uint32_t gy = y / 8;
            const double top = corner(gx, gy) * (1 - fx) + corner(gx + 1, gy) * fx;
            const double bottom = corner(gx, gy + 1) * (1 - fx) + corner(gx + 1, gy + 1) * fx;
            const uint8_t value = static_cast<uint8_t>(top * (1 - fy) + bottom * fy);
            uint8_t* p = frame.at(x, y);
            p[0] = value;
            p[1] = static_cast<uint8_t>(255 - value);
            p[2] = static_cast<uint8_t>(value / 2);
            p[3] = 255;
        }
    }
    return frame;
}

inline Frame cut(const Frame& from, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    Frame piece{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = from.rgba.data() + (size_t{top + y} * from.width + left + x) * 4;
            std::copy(p, p + 4, piece.at(x, y));
        }
    }
    return piece;
}

inline void paste(Frame& into, const Frame& piece, uint32_t left, uint32_t top) {
    for (uint32_t y = 0; y < piece.height; ++y) {
        for (uint32_t x = 0; x < piece.width; ++x) {
            const uint8_t* p = piece.rgba.data() + (size_t{y} * piece.width + x) * 4;
            std::copy(p, p + 4, into.at(left + x, top + y));
        }
    }
}

inline Frame doubled(const Frame& from) {
    Frame big{from.width * 2, from.height * 2, std::vector<uint8_t>(from.rgba.size() * 4)};
    for (uint32_t y = 0; y < big.height; ++y) {
        for (uint32_t x = 0; x < big.width; ++x) {
            const uint8_t* p = from.rgba.data() + (size_t{y / 2} * from.width + x / 2) * 4;
            std::copy(p, p + 4, big.at(x, y));
        }
    }
    return big;
}

inline Frame solid(uint32_t width, uint32_t height, uint8_t value, uint8_t alpha = 255) {
    Frame frame{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        frame.rgba[i] = frame.rgba[i + 1] = frame.rgba[i + 2] = value;
        frame.rgba[i + 3] = alpha;
    }
    return frame;
}

}  // namespace tandra::detect::testing
