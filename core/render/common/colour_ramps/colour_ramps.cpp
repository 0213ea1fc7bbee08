#include "render/common/colour_ramps/colour_ramps.h"

#include <algorithm>
#include <cmath>

#include "render/common/colours/srgb.h"

namespace tandra::render {

RampColour ramp_sample(std::span<const RampColour> ramp, float t) {
    if (ramp.empty()) {
        return {0, 0, 0, 0};
    }
    if (ramp.size() == 1) {
        return ramp[0];
    }
    const float g = static_cast<float>(ramp.size() - 1) * std::clamp(t, 0.0f, 1.0f);
    const size_t i = std::min(static_cast<size_t>(std::floor(g)), ramp.size() - 2);
    const float f = g - static_cast<float>(i);
    RampColour out{};
    for (int c = 0; c < 4; ++c) {
        out[c] = ramp[i][c] + f * (ramp[i + 1][c] - ramp[i][c]);
    }
    return out;
}

std::vector<RampColour> gradient_morph(std::span<const RampColour> a, std::span<const RampColour> b,
                                       float amount) {
    const size_t k = std::max(a.size(), b.size());
    std::vector<RampColour> out(k);
    for (size_t i = 0; i < k; ++i) {
        const float t = k == 1 ? 0.0f : std::min(static_cast<float>(i) / (k - 1), 1.0f);
        const RampColour from = ramp_sample(a, t), to = ramp_sample(b, t);
        for (int c = 0; c < 4; ++c) {
            out[i][c] = from[c] + amount * (to[c] - from[c]);
        }
    }
    return out;
}

std::vector<RampColour> srgb_encode_colours(std::span<const RampColour> colours) {
    std::vector<RampColour> out;
    out.reserve(colours.size());
    for (const RampColour& c : colours) {
        out.push_back({srgb_encode(std::max(c[0], 0.0f)), srgb_encode(std::max(c[1], 0.0f)),
                       srgb_encode(std::max(c[2], 0.0f)), c[3]});
    }
    return out;
}

std::vector<float> percent_fractions(std::span<const json::Value> values) {
    std::vector<float> out;
    out.reserve(values.size());
    for (const json::Value& value : values) {
        double number = 50;
        if (const auto* u = std::get_if<uint64_t>(&value.data)) {
            number = static_cast<double>(*u);
        } else if (const auto* i = std::get_if<int64_t>(&value.data)) {
            number = static_cast<double>(*i);
        } else if (const auto* d = std::get_if<double>(&value.data)) {
            number = *d;
        }
        // A NaN is no number to clamp: it counts as the default.
        out.push_back(std::isnan(number) ? 0.5f
                                         : static_cast<float>(std::clamp(number / 100, 0.0, 1.0)));
    }
    return out;
}

std::vector<std::string_view> colour_function_args(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ' ' || text[i] == ',' || text[i] == '/') {
            if (i > start) {
                pieces.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return pieces;
}

}  // namespace tandra::render
