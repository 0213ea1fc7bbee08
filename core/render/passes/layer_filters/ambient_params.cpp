#include "render/passes/layer_filters/ambient_params.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

float ambient_ceiling_linear(float ceiling) {
    const double c = std::isfinite(ceiling) ? std::clamp(double{ceiling}, 0.0, 1.0) : 1.0;
    if (c <= 0.04045) {
        return static_cast<float>(c / 12.92);
    }
    return static_cast<float>(std::pow((c + 0.055) / 1.055, 2.4));
}

FilterParams ambient_params(const PropertyBag& props, const AmbientState* state, float alpha,
                            uint32_t width, uint32_t height) {
    const double strength = std::clamp(number_property(props, "strength").value_or(1), 0.0, 1.0);
    const double ceiling = std::clamp(number_property(props, "ceiling").value_or(1), 0.0, 1.0);
    const float lin = ambient_ceiling_linear(static_cast<float>(ceiling));
    FilterParams p = pass_params(14, alpha, width, height);
    if (state != nullptr) {
        const float weight = std::isfinite(state->weight) ? state->weight : 0.0f;
        p.b = {state->tint[0], state->tint[1], state->tint[2],
               static_cast<float>(strength * weight)};
    } else {
        p.b = {1, 1, 1, 0};
    }
    p.c = {lin, lin * 0.3f, 0, 0};
    return p;
}

bool ambient_by_position(const PropertyBag& props) {
    auto spread = text_property(props, "spread");
    return spread && *spread == "by_position";
}

uint16_t ieee_half_float(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent == 0xFF) {
        return static_cast<uint16_t>(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    }
    const int e = static_cast<int>(exponent) - 127 + 15;
    if (e >= 31) {
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    if (e <= 0) {
        if (e < -10) {
            return sign;
        }
        mantissa |= 0x800000u;
        const int shift = 14 - e;
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t middle = 1u << (shift - 1);
        if (rest > middle || (rest == middle && (half & 1u) != 0)) {
            ++half;
        }
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = (static_cast<uint32_t>(e) << 10) | (mantissa >> 13);
    const uint32_t rest = mantissa & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u) != 0)) {
        ++half;  // may carry into the exponent, up to infinity: still correct
    }
    return static_cast<uint16_t>(sign | half);
}

std::vector<uint8_t> ambient_tint_table(const AmbientNeighbours& neighbours) {
    std::vector<uint8_t> bytes(ambient_table_columns * 2 * 8, 0);
    auto put = [&](uint32_t column, uint32_t row, const std::array<float, 4>& texel) {
        for (size_t k = 0; k < 4; ++k) {
            const uint16_t h = ieee_half_float(texel[k]);
            const size_t at = (row * ambient_table_columns + column) * 8 + k * 2;
            bytes[at] = static_cast<uint8_t>(h & 0xFF);
            bytes[at + 1] = static_cast<uint8_t>(h >> 8);
        }
    };
    const size_t count = std::min<size_t>(neighbours.tints.size(), ambient_table_columns);
    for (size_t i = 0; i < count; ++i) {
        const AmbientNeighbour& n = neighbours.tints[i];
        put(static_cast<uint32_t>(i), 0, {n.colour[0], n.colour[1], n.colour[2], n.strength});
        put(static_cast<uint32_t>(i), 1, n.box);
    }
    return bytes;
}

FilterParams ambient_spread_params(const PropertyBag& props, const AmbientNeighbours& neighbours,
                                   float alpha, uint32_t width, uint32_t height) {
    const double ceiling = std::clamp(number_property(props, "ceiling").value_or(1), 0.0, 1.0);
    const float lin = ambient_ceiling_linear(static_cast<float>(ceiling));
    FilterParams p = pass_params(16, alpha, width, height);
    p.b = {0, 0, 0, 0};
    p.c = {lin, lin * 0.3f,
           static_cast<float>(std::min<size_t>(neighbours.tints.size(), ambient_table_columns)),
           static_cast<float>(neighbours.fall_off)};
    const auto& m = neighbours.map;
    p.m0 = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]),
            static_cast<float>(m[3])};
    p.m1 = {static_cast<float>(m[4]), static_cast<float>(m[5]), 0, 0};
    p.m2 = {0, 0, 0, 0};
    p.m3 = {0, 0, 0, 0};
    return p;
}

}  // namespace tandra::render
