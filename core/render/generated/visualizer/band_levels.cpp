#include "render/generated/visualizer/band_levels.h"

#include <algorithm>
#include <cmath>

namespace tandra::visualizer {
namespace {

// A bin index from a frequency ratio, saturating: negative and NaN give 0.
size_t bin_index(float value) {
    const float up = std::ceil(value);
    if (!(up > 0)) {
        return 0;
    }
    if (up >= 4294967296.0f) {
        return size_t{0xFFFFFFFF};
    }
    return static_cast<size_t>(up);
}

}  // namespace

std::vector<float> band_levels_db(std::span<const float> edges, std::span<const float> re,
                                  std::span<const float> im, float bin_width, size_t half,
                                  float gain) {
    std::vector<float> levels;
    if (edges.size() < 2) {
        return levels;
    }
    const auto magnitude = [&](size_t k) {
        return std::sqrt(re[k] * re[k] + im[k] * im[k]) * 2.0f / gain;
    };
    levels.reserve(edges.size() - 1);
    for (size_t b = 0; b + 1 < edges.size(); ++b) {
        const float lo = edges[b];
        const float hi = edges[b + 1];
        const size_t k0 = bin_index(lo / bin_width);
        const size_t k1 = bin_index(hi / bin_width);
        float value = 0;
        if (k0 < k1) {
            if (k0 <= half) {
                const size_t end = std::min(k1, half + 1);
                for (size_t k = k0; k < end; ++k) {
                    const float m = magnitude(k);
                    if (m > value) {  // a NaN never wins
                        value = m;
                    }
                }
            }
        } else {
            const float u = std::min((lo + hi) / 2.0f / bin_width, static_cast<float>(half));
            const float whole = std::floor(u);
            const size_t j = whole > 0 ? static_cast<size_t>(whole) : 0;
            const size_t j1 = std::min(half, j + 1);
            const float t = u - std::trunc(u);
            value = (1.0f - t) * magnitude(j) + t * magnitude(j1);
        }
        levels.push_back(20.0f * std::log10(std::max(value, 1e-9f)));
    }
    return levels;
}

std::vector<float> mono_mix(std::span<const float> left, std::span<const float> right) {
    const size_t n = std::min(left.size(), right.size());
    std::vector<float> mixed(n);
    for (size_t i = 0; i < n; ++i) {
        mixed[i] = (left[i] + right[i]) * 0.5f;
    }
    return mixed;
}

std::vector<float> waveform_points(std::span<const float> x, size_t window, size_t points) {
    const size_t length = x.size();
    const size_t a = std::min(window, length);
    const size_t c = std::max<size_t>(points, 2);
    if (a <= 1) {
        return std::vector<float>(c, 0.0f);
    }
    size_t start = length - a;
    const size_t lowest = length >= 2 * a ? std::max<size_t>(length - 2 * a, 1) : 1;
    for (size_t s = length - a; s >= lowest && s >= 1; --s) {
        if (x[s - 1] < 0 && x[s] >= 0) {
            start = s;
            break;
        }
        if (s == lowest) {
            break;
        }
    }
    // Running sums in 64-bit floats: sum[i] holds the first i samples of the window.
    std::vector<double> sum(a + 1, 0.0);
    for (size_t i = 0; i < a; ++i) {
        sum[i + 1] = sum[i] + static_cast<double>(x[start + i]);
    }
    const float step = static_cast<float>(a) / static_cast<float>(c);
    std::vector<float> out(c);
    for (size_t i = 0; i < c; ++i) {
        const size_t from =
            std::min(static_cast<size_t>(std::floor(static_cast<float>(i) * step)), a - 1);
        size_t to = std::min(static_cast<size_t>(std::ceil(static_cast<float>(i + 1) * step)), a);
        to = std::max(to, from + 1);
        out[i] = static_cast<float>((sum[to] - sum[from]) / static_cast<double>(to - from));
    }
    return out;
}

}  // namespace tandra::visualizer
