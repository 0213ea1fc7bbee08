// The colour correction pass drawn by the filter program on the card, against the same formula
// worked on the processor from the filter's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "render/passes/filter_params/colour_filters.h"
#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

constexpr uint32_t width = 4;
constexpr uint32_t height = 2;

std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 60 * y),
            static_cast<uint8_t>(90 + 30 * x * y), static_cast<uint8_t>(255 - 40 * x)};
}

// The pass on the processor: straight linear input, gamma, then the row vector times the matrix,
// premultiplied and clamped.
Rgba4 expected(const FilterParams& p, uint32_t x, uint32_t y) {
    const auto px = input_pixel(x, y);
    const double a = px[3] / 255.0;
    std::array<double, 4> v{};
    for (int k = 0; k < 3; ++k) {
        v[k] = std::pow(decode(px[k] / 255.0), p.d[0]);
    }
    v[3] = a;
    const std::array<std::array<float, 4>, 4> m{p.m0, p.m1, p.m2, p.m3};
    Rgba4 out{};
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k < 4; ++k) {
            out[j] += v[k] * m[k][j];
        }
    }
    const double alpha = std::clamp(out[3], 0.0, 1.0);
    return {std::clamp(out[0] * alpha, 0.0, 1.0), std::clamp(out[1] * alpha, 0.0, 1.0),
            std::clamp(out[2] * alpha, 0.0, 1.0), alpha};
}

Filter correction(std::vector<std::pair<std::string, Value>> props) {
    Filter f;
    f.type_id = "tandra.filter.color_correction";
    for (auto& [name, value] : props) {
        f.props.values.emplace(name, std::move(value));
    }
    return f;
}

TEST(ColourCorrectionPass, TheCardDrawsTheSettingsAsTheFormulaSays) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(width, height, input_pixel);
    auto group = f.group_of(input);
    ASSERT_TRUE(group);
    set_render_clock(0);
    struct Row {
        std::string name;
        Filter filter;
    };
    const std::vector<Row> rows{
        {"nothing set: a plain copy", correction({})},
        {"grey, darker and half see-through",
         correction(
             {{"saturation", Value(-1.0)}, {"brightness", Value(-0.1)}, {"opacity", Value(0.5)}})},
        {"gamma, contrast, hue and colours",
         correction({{"gamma", Value(0.5)},
                     {"contrast", Value(-0.4)},
                     {"hue_shift", Value(40.0)},
                     {"saturation", Value(0.3)},
                     {"brightness", Value(0.05)},
                     {"color_multiply", Value(Rgba{1, 0.8f, 0.6f, 1})},
                     {"color_add", Value(Rgba{0.1f, 0, 0.2f, 1})}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto params = shader_filter_params(row.filter, width, height, 0);
        ASSERT_TRUE(params);
        PassOutput out;
        auto picture = f.run(
            [&](WGPUCommandEncoder encoder) {
                out = filter_pass(f.passes, encoder, group.get(), nullptr, nullptr, *params, width,
                                  height);
            },
            [&] { return out.texture; });
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                testing::expect_pixel(picture, x, y, expected(*params, x, y), 2);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
