#include "render/passes/border_key/border_key.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace tandra::render {
namespace {

struct ColourSums {
    std::array<uint64_t, 3> sum{};
    uint64_t count = 0;

    std::array<double, 3> mean() const {
        if (count == 0) {
            return {0, 0, 0};
        }
        return {double(sum[0]) / double(count), double(sum[1]) / double(count),
                double(sum[2]) / double(count)};
    }
};

// The band is this many pixels deep on a side of `side` pixels: 6%, at least 1.
uint32_t band_depth(uint32_t side) {
    return std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t{side} * 6 / 100));
}

}  // namespace

AutoKey analyze_border_band(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                            bool bgra) {
    if (width < 4 || height < 4 || pixels.size() / 4 / width < height) {
        return small_picture_key;
    }
    const uint32_t band_x = band_depth(width);
    const uint32_t band_y = band_depth(height);
    const size_t red = bgra ? 2 : 0;
    const size_t blue = bgra ? 0 : 2;
    auto in_band = [&](uint32_t x, uint32_t y) {
        return x < band_x || y < band_y || x >= width - band_x || y >= height - band_y;
    };
    auto colour = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = pixels.data() + (size_t{y} * width + x) * 4;
        return std::array<uint8_t, 3>{p[red], p[1], p[blue]};
    };
    ColourSums band, interior;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            ColourSums& into = in_band(x, y) ? band : interior;
            const auto c = colour(x, y);
            for (size_t i = 0; i < 3; ++i) {
                into.sum[i] += c[i];
            }
            ++into.count;
        }
    }
    const auto band_mean = band.mean();
    // How much the band itself varies: the mean of each pixel's largest channel distance.
    double spread = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (!in_band(x, y)) {
                continue;
            }
            const auto c = colour(x, y);
            double far = 0;
            for (size_t i = 0; i < 3; ++i) {
                far = std::max(far, std::abs(double(c[i]) - band_mean[i]));
            }
            spread += far;
        }
    }
    spread /= double(band.count) * 255.0;
    const auto inside = interior.mean();
    double apart = 0;
    for (size_t i = 0; i < 3; ++i) {
        apart = std::max(apart, std::abs(band_mean[i] - inside[i]) / 255.0);
    }
    AutoKey key;
    key.red = static_cast<float>(band_mean[0] / 255.0);
    key.green = static_cast<float>(band_mean[1] / 255.0);
    key.blue = static_cast<float>(band_mean[2] / 255.0);
    key.similarity = static_cast<float>(std::clamp(spread * 2.0 + 0.05, 0.05, 0.5));
    key.verdict = interior.count > 0 && apart >= 0.1 && apart > spread * 3.0 ? 1 : 0;
    return key;
}

std::string auto_key_text(const AutoKey* key) {
    if (key == nullptr) {
        return "None";
    }
    return fmt::format("Some({},{},{},{},{})", key->red, key->green, key->blue, key->similarity,
                       key->verdict);
}

}  // namespace tandra::render
