#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_filters/apply_layer_filters.h"

namespace tandra::render {
namespace {

constexpr uint32_t side = 12;

// A blue opaque square (4 to 7 each way) on a see-through picture.
bool in_square(int x, int y) { return x >= 4 && x <= 7 && y >= 4 && y <= 7; }
std::array<uint8_t, 4> square_pixel(uint32_t x, uint32_t y) {
    if (in_square(int(x), int(y))) {
        return {0, 0, 255, 255};
    }
    return {0, 0, 0, 0};
}

Filter filter_of(std::string type_id, std::vector<std::pair<std::string, Value>> values) {
    Filter f;
    f.id.bytes[0] = 9;
    f.type_id = std::move(type_id);
    for (auto& [key, value] : values) {
        f.props.values.emplace(key, std::move(value));
    }
    return f;
}

gpu::Picture run_one(const Filter& filter) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, square_pixel);
    auto group = f.group_of(input);
    LayerFilterCaches caches;
    FilterChainResult result;
    const std::vector<Filter> filters = {filter};
    auto back = f.run(
        [&](WGPUCommandEncoder encoder) {
            result = apply_layer_filters(f.passes, encoder, caches, filters,
                                         {group.get(), side, side, 0, 0, 1});
        },
        [&] { return result.current ? result.current->texture : GpuPicture{}; });
    EXPECT_TRUE(result.statuses.empty());
    return back;
}

// Distance from a pixel's centre to the nearest square pixel's centre, less half a pixel: the
// distance to the square's edge the two distance passes measure.
double edge_distance(int x, int y) {
    double best = 1e9;
    for (int sy = 4; sy <= 7; ++sy) {
        for (int sx = 4; sx <= 7; ++sx) {
            best = std::min(best, std::hypot(double(x - sx), double(y - sy)));
        }
    }
    return best - 0.5;
}

TEST(ShapeFilters, AnOuterOutlineCoversTheBandAroundTheShape) {
    const double width = 2;
    gpu::Picture back = run_one(filter_of(
        "tandra.filter.outline",
        {{"width", Value(width)}, {"color", Value(Rgba{1, 0, 0, 1})}, {"mode", Value(PropertyText{"outer"})}}));
    ASSERT_EQ(back.width, side);
    for (int y = 0; y < int(side); ++y) {
        for (int x = 0; x < int(side); ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (in_square(x, y)) {
                testing::expect_pixel(back, x, y, {0, 0, 1, 1}, 1);
                continue;
            }
            // The distances are stored in 8-bit steps: compared in linear light.
            const double cover = std::clamp(width + 0.5 - edge_distance(x, y), 0.0, 1.0);
            const uint8_t* got = back.pixel(x, y);
            EXPECT_NEAR(testing::decode(got[0] / 255.0), cover, 0.01);
            EXPECT_EQ(got[1], 0);
            EXPECT_EQ(got[2], 0);
            EXPECT_NEAR(got[3] / 255.0, cover, 0.01);
        }
    }
}

TEST(ShapeFilters, AShadowFallsWhereItsOffsetPutsTheBlurredShape) {
    // Softness 0 still blurs with a radius of half a pixel: taps 1 each way at sigma 0.4.
    gpu::Picture back = run_one(filter_of(
        "tandra.filter.shadow", {{"distance", Value(2.0)}, {"angle", Value(0.0)},
                                 {"softness", Value(0.0)}, {"opacity", Value(0.6)}}));
    const double w1 = std::exp(-1.0 / (2 * 0.4 * 0.4));
    auto blurred_line = [&](int v) {  // the blur of one line of the square at v
        auto in = [](int c) { return c >= 4 && c <= 7 ? 1.0 : 0.0; };
        return (in(v) + w1 * (in(v - 1) + in(v + 1))) / (1 + 2 * w1);
    };
    for (int y = 0; y < int(side); ++y) {
        for (int x = 0; x < int(side); ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (in_square(x, y)) {
                testing::expect_pixel(back, x, y, {0, 0, 1, 1}, 1);
                continue;
            }
            const double shade = 0.6 * blurred_line(x - 2) * blurred_line(y);
            testing::expect_pixel(back, x, y, {0, 0, 0, shade}, 3);
        }
    }
}

TEST(ShapeFilters, NeonAndInnerGlowDrawAtTheCurrentSizeOverTheShape) {
    for (const Filter& filter :
         {filter_of("tandra.filter.neon", {}),
          filter_of("tandra.filter.neon", {{"tube", Value(PropertyText{"outline"})},
                                           {"glow", Value(0.0)}}),
          filter_of("tandra.filter.glow", {{"placement", Value(PropertyText{"inner"})}})}) {
        SCOPED_TRACE(filter.type_id + " with " + std::to_string(filter.props.values.size()));
        gpu::Picture back = run_one(filter);
        EXPECT_EQ(back.width, side);
        EXPECT_EQ(back.height, side);
        // The shape itself stays covered; an inner glow adds nothing outside it.
        EXPECT_GT(back.pixel(5, 5)[3], 0);
        if (filter.type_id == "tandra.filter.glow") {
            EXPECT_EQ(back.pixel(0, 0)[3], 0);
            EXPECT_EQ(back.pixel(2, 5)[3], 0);
        }
    }
}

TEST(ShapeFilters, EveryBlurKindKeepsAFlatPictureFlatAtItsSize) {
    const std::vector<Filter> filters = {
        filter_of("tandra.filter.blur", {{"radius", Value(3.0)}}),
        filter_of("tandra.filter.blur", {{"radius", Value(40.0)}, {"kind", Value(PropertyText{"box"})}}),
        filter_of("tandra.filter.blur",
                  {{"direction", Value(PropertyText{"line"})}, {"angle", Value(30.0)}, {"radius", Value(4.0)}}),
        filter_of("tandra.filter.blur", {{"direction", Value(PropertyText{"spin"})}}),
        filter_of("tandra.filter.blur", {{"direction", Value(PropertyText{"zoom"})}, {"radius", Value(6.0)}}),
        filter_of("tandra.filter.blur", {{"radius", Value(5.0)}, {"region", Value(true)},
                                         {"region_left", Value(0.5)}}),
    };
    auto flat = [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{90, 160, 30, 255}; };
    for (const Filter& filter : filters) {
        SCOPED_TRACE(filter.props.values.size());
        testing::PassFixture f;
        GpuPicture input = f.drawn(side, side, flat);
        auto group = f.group_of(input);
        LayerFilterCaches caches;
        FilterChainResult result;
        const std::vector<Filter> one = {filter};
        auto back = f.run(
            [&](WGPUCommandEncoder encoder) {
                result = apply_layer_filters(f.passes, encoder, caches, one,
                                             {group.get(), side, side, 0, 0, 1});
            },
            [&] { return result.current ? result.current->texture : GpuPicture{}; });
        ASSERT_TRUE(result.current);
        ASSERT_EQ(back.width, side);
        ASSERT_EQ(back.height, side);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const uint8_t* got = back.pixel(x, y);
                EXPECT_NEAR(got[0], 90, 2);
                EXPECT_NEAR(got[1], 160, 2);
                EXPECT_NEAR(got[2], 30, 2);
                EXPECT_NEAR(got[3], 255, 1);
            }
        }
    }
}

TEST(ShapeFilters, ALineBlurSpreadsAlongItsAngleOnly) {
    // One white column on black.
    auto column = [](uint32_t x, uint32_t) {
        return x == 5 ? std::array<uint8_t, 4>{255, 255, 255, 255}
                      : std::array<uint8_t, 4>{0, 0, 0, 255};
    };
    struct Row {
        double degrees;
        bool spreads;
    };
    for (Row row : {Row{0, true}, Row{90, false}}) {
        SCOPED_TRACE(row.degrees);
        testing::PassFixture f;
        GpuPicture input = f.drawn(side, side, column);
        auto group = f.group_of(input);
        LayerFilterCaches caches;
        FilterChainResult result;
        const std::vector<Filter> one = {filter_of(
            "tandra.filter.blur", {{"direction", Value(PropertyText{"line"})},
                                   {"angle", Value(row.degrees)}, {"radius", Value(3.0)}})};
        auto back = f.run(
            [&](WGPUCommandEncoder encoder) {
                result = apply_layer_filters(f.passes, encoder, caches, one,
                                             {group.get(), side, side, 0, 0, 1});
            },
            [&] { return result.current ? result.current->texture : GpuPicture{}; });
        ASSERT_EQ(back.width, side);
        if (row.spreads) {
            EXPECT_GT(back.pixel(6, 6)[0], 40);
            EXPECT_LT(back.pixel(5, 6)[0], 250);
        } else {
            EXPECT_EQ(back.pixel(6, 6)[0], 0);
            EXPECT_GE(back.pixel(5, 6)[0], 250);
        }
    }
}

}  // namespace
}  // namespace tandra::render
