#include "render/frame/previews/thumbnail_pictures.h"

#include <array>
#include <cmath>

namespace tandra::render::previews {
namespace {

using Rgba = std::array<uint8_t, 4>;

double fract(double v) {
    return v - std::floor(v);
}

template <typename Pixel>
std::vector<uint8_t> paint(uint32_t width, uint32_t height, Pixel pixel) {
    std::vector<uint8_t> bytes(size_t{width} * height * 4);
    uint8_t* out = bytes.data();
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Rgba p = pixel(static_cast<double>(x) / width, static_cast<double>(y) / height);
            out = std::copy(p.begin(), p.end(), out);
        }
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> thumbnail_picture_a(uint32_t width, uint32_t height) {
    const double aspect = static_cast<double>(width) / height;
    return paint(width, height, [aspect](double u, double v) -> Rgba {
        if (std::hypot((u - 0.32) * aspect, v - 0.5) < 0.22) {
            return {250, 248, 240, 255};
        }
        return fract((u + v) * 4) < 0.18 ? Rgba{92, 70, 18, 255} : Rgba{212, 175, 55, 255};
    });
}

std::vector<uint8_t> thumbnail_picture_b(uint32_t width, uint32_t height) {
    return paint(width, height, [](double u, double v) -> Rgba {
        if (u >= 0.58 && u < 0.86 && v >= 0.28 && v < 0.72) {
            return {232, 236, 242, 255};
        }
        return fract(u * 8) < 0.06 || fract(v * 4.5) < 0.06 ? Rgba{212, 175, 55, 255}
                                                              : Rgba{27, 35, 48, 255};
    });
}

std::vector<uint8_t> thumbnail_stinger_picture(uint32_t width, uint32_t height, double progress) {
    const double a = progress * 1.8 - 0.4;
    return paint(width, height, [a](double u, double v) -> Rgba {
        const double s = u + v * 0.35;
        return a <= s && s < a + 0.45 ? Rgba{212, 175, 55, 255} : Rgba{0, 0, 0, 0};
    });
}

}  // namespace tandra::render::previews
