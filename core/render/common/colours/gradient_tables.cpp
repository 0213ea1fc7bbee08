#include "render/common/colours/gradient_tables.h"

#include <algorithm>
#include <cmath>

#include "base/saturating_to_int.h"

namespace tandra::render {

std::vector<uint32_t> fill_table(const PackedGradient& at) {
    std::vector<uint32_t> table(fill_table_size);
    for (size_t i = 0; i < fill_table_size; ++i) {
        table[i] = at(static_cast<float>(i) / 4095.0f);
    }
    return table;
}

size_t fill_table_index(float t) {
    auto index = saturating_to_int<int64_t>(std::round(static_cast<double>(t) * 4095.0), 0);
    return static_cast<size_t>(std::clamp<int64_t>(index, 0, fill_table_size - 1));
}

std::vector<std::array<float, 4>> scrolling_gradient_row(const FloatGradient& at, int32_t first,
                                                         int32_t end,
                                                         const ScrollingGradient& gradient) {
    std::vector<std::array<float, 4>> row;
    if (end <= first) {
        return row;
    }
    row.reserve(static_cast<size_t>(int64_t{end} - first));
    float period = gradient.width * gradient.scale;
    bool has_period = period != 0 && std::isfinite(period);
    for (int32_t x = first; x < end; ++x) {
        float position = 0;
        if (has_period) {
            // fmod keeps the dividend's sign: truncated division.
            float r = std::fmod(
                static_cast<float>(x) + 0.5f - gradient.left - gradient.scale * gradient.phase,
                period);
            if (r < 0) {
                r += std::fabs(period);
            }
            position = r / period;
        }
        row.push_back(at(position));
    }
    return row;
}

}  // namespace tandra::render
