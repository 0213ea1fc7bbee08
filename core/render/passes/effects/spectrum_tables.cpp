#include "render/passes/effects/spectrum_tables.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

std::vector<float> spectrum_window(WindowKind kind, size_t n) {
    if (n == 1) {
        return {1.0f};
    }
    std::vector<float> window(n);
    const float two_pi = 6.2831855f;
    const auto span = static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        float x = two_pi * static_cast<float>(i) / span;
        float coefficient = 0;
        switch (kind) {
            case 0:
                coefficient = 1.0f;
                break;
            case 1:
                coefficient = 0.5f - 0.5f * std::cos(x);
                break;
            case 2:
                coefficient = 0.54f - 0.46f * std::cos(x);
                break;
            case 3:
                coefficient = 0.42f - 0.5f * std::cos(x) + 0.08f * std::cos(2.0f * x);
                break;
            default:
                coefficient = 0.35875f - 0.48829f * std::cos(x) + 0.14128f * std::cos(2.0f * x) -
                              0.01168f * std::cos(3.0f * x);
                break;
        }
        window[i] = coefficient;
    }
    return window;
}

float window_gain(std::span<const float> window) {
    float sum = 0;
    for (float v : window) {
        sum += v;
    }
    return sum > 0.000000001f ? sum : 0.000000001f;
}

std::vector<float> band_edges(uint32_t first, uint32_t last, uint32_t bands, float f_low,
                              float f_high, bool logarithmic) {
    std::vector<float> edges;
    if (first > last) {
        return edges;
    }
    edges.reserve(size_t{last} - first + 1);
    float ratio = f_low > 0 ? f_high / f_low : 0;
    bool log_spacing = logarithmic && f_low > 0 && ratio > 0 && std::isfinite(ratio);
    for (uint64_t i = first; i <= last; ++i) {
        float t = bands == 0 ? 0.0f : static_cast<float>(i) / static_cast<float>(bands);
        edges.push_back(log_spacing ? f_low * std::pow(ratio, t) : f_low + t * (f_high - f_low));
    }
    return edges;
}

std::vector<float> visualizer_band_edges(uint32_t bands, float f_low, float f_high,
                                         bool logarithmic) {
    return band_edges(0, bands, bands, f_low, std::min(f_high, visualizer_top_frequency),
                      logarithmic);
}

}  // namespace tandra::render
