#include "output/screenshots/lanczos_scale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandra::shots {

namespace {

constexpr double radius = 3.0;

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos3(double x) {
    return std::abs(x) < radius ? sinc(x) * sinc(x / radius) : 0.0;
}

// The taps of one output position: the first input index and its normalised weights.
struct Taps {
    uint32_t first = 0;
    std::vector<float> weights;
};

// One entry per output position. A reduction widens the kernel by the factor so every input
// pixel counts; indexes past the edge are folded onto the edge pixel.
std::vector<Taps> taps_for(uint32_t from, uint32_t to) {
    const double scale = static_cast<double>(to) / from;
    const double stretch = std::max(1.0, 1.0 / scale);
    const double support = radius * stretch;
    std::vector<Taps> out(to);
    for (uint32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const auto lo = static_cast<int64_t>(std::floor(centre - support)) + 1;
        const auto hi = static_cast<int64_t>(std::floor(centre + support));
        const int64_t first = std::clamp<int64_t>(lo, 0, from - 1);
        const int64_t last = std::clamp<int64_t>(hi, 0, from - 1);
        std::vector<double> weights(static_cast<size_t>(last - first + 1), 0.0);
        double sum = 0;
        for (int64_t j = lo; j <= hi; ++j) {
            const double w = lanczos3((j - centre) / stretch);
            const int64_t at = std::clamp<int64_t>(j, 0, from - 1);
            weights[static_cast<size_t>(at - first)] += w;
            sum += w;
        }
        out[i].first = static_cast<uint32_t>(first);
        for (double w : weights) {
            out[i].weights.push_back(static_cast<float>(sum != 0 ? w / sum : 0));
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> scale_lanczos3(std::span<const uint8_t> rgba, PictureSize from,
                                    PictureSize to) {
    const size_t from_w = from.width;
    const size_t to_w = to.width;
    // Premultiplied, as floats, one channel quadruple a pixel.
    std::vector<float> source(from_w * from.height * 4);
    for (size_t p = 0; p < from_w * from.height; ++p) {
        const float a = rgba[p * 4 + 3] / 255.0f;
        for (size_t c = 0; c < 3; ++c) {
            source[p * 4 + c] = rgba[p * 4 + c] * a;
        }
        source[p * 4 + 3] = rgba[p * 4 + 3];
    }
    const std::vector<Taps> across = taps_for(from.width, to.width);
    std::vector<float> wide(to_w * from.height * 4, 0.0f);
    for (size_t y = 0; y < from.height; ++y) {
        for (size_t x = 0; x < to_w; ++x) {
            const Taps& taps = across[x];
            float* out = &wide[(y * to_w + x) * 4];
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const float* in = &source[(y * from_w + taps.first + k) * 4];
                for (size_t c = 0; c < 4; ++c) {
                    out[c] += taps.weights[k] * in[c];
                }
            }
        }
    }
    const std::vector<Taps> down = taps_for(from.height, to.height);
    std::vector<uint8_t> result(to_w * to.height * 4);
    for (size_t y = 0; y < to.height; ++y) {
        const Taps& taps = down[y];
        for (size_t x = 0; x < to_w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const float* in = &wide[((taps.first + k) * to_w + x) * 4];
                for (size_t c = 0; c < 4; ++c) {
                    sum[c] += taps.weights[k] * in[c];
                }
            }
            uint8_t* out = &result[(y * to_w + x) * 4];
            const float alpha = std::clamp(sum[3], 0.0f, 255.0f);
            out[3] = static_cast<uint8_t>(std::lround(alpha));
            for (size_t c = 0; c < 3; ++c) {
                // The ringing of the filter can overshoot; colours stay within 0-255.
                const float straight = alpha > 0 ? sum[c] * 255.0f / alpha : 0.0f;
                out[c] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 255.0f)));
            }
        }
    }
    return result;
}

}  // namespace tandra::shots
