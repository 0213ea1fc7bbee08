#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/passes/blur_passes/blur_passes.h"

namespace tandra::render {
namespace {

constexpr std::array<float, 4> whole{0, 0, 1, 1};

DirectionalBlurSettings settings(DirectionalBlurKind kind, float radius, float angle = 0) {
    DirectionalBlurSettings s;
    s.kind = kind;
    s.radius = radius;
    s.angle = angle;
    return s;
}

std::vector<std::array<uint32_t, 2>> sizes(const DirectionalBlurPlan& plan) {
    std::vector<std::array<uint32_t, 2>> out;
    for (const DirectionalBlurPass& p : plan.passes) {
        out.push_back({p.width, p.height});
    }
    return out;
}

TEST(BlurPasses, LargeRadiiHalveThePictureUpToThreeTimesBeforeTheBlur) {
    struct Case {
        const char* name;
        DirectionalBlurSettings s;
        uint32_t w, h;
        std::vector<std::array<uint32_t, 2>> sizes;
        float taps, step, sigma;
    };
    const Case cases[] = {
        {"radius 0.5: one tap, sigma 0.3",
         settings(DirectionalBlurKind::line, 0.5f),
         100,
         100,
         {{100, 100}},
         1,
         0.5f,
         0.3f},
        {"4000 x 2000 at radius 200: three halvings to radius 25",
         settings(DirectionalBlurKind::line, 200),
         4000,
         2000,
         {{2000, 1000}, {1000, 500}, {500, 250}, {500, 250}},
         25,
         1,
         10},
        {"odd sides round up",
         settings(DirectionalBlurKind::zoom, 40),
         131,
         99,
         {{66, 50}, {66, 50}},
         20,
         1,
         8},
        {"64 pixels are never halved",
         settings(DirectionalBlurKind::line, 500),
         64,
         4000,
         {{64, 4000}},
         64,
         500.0f / 64,
         200},
        {"a spin of 0.01 on 100 x 100: two taps",
         settings(DirectionalBlurKind::spin, 0, 0.01f),
         100,
         100,
         {{100, 100}},
         2,
         0,
         0.3f},
        {"a radius that is not a number",
         settings(DirectionalBlurKind::line, std::numeric_limits<float>::quiet_NaN()),
         100,
         100,
         {{100, 100}},
         1,
         0,
         0.3f},
        {"an endless radius",
         settings(DirectionalBlurKind::line, std::numeric_limits<float>::infinity()),
         100,
         100,
         {{100, 100}},
         1,
         0,
         0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DirectionalBlurPlan plan = plan_directional_blur(c.s, c.w, c.h, c.w, c.h, 0, whole);
        EXPECT_FALSE(plan.plain);
        EXPECT_EQ(sizes(plan), c.sizes);
        ASSERT_FALSE(plan.passes.empty());
        const DirectionalBlurPass& blur = plan.passes.back();
        EXPECT_EQ(blur.kind, DirectionalPassKind::blur);
        EXPECT_EQ(blur.params.a[0], 8);
        EXPECT_EQ(blur.params.b[2], c.taps);
        EXPECT_FLOAT_EQ(blur.params.b[1], c.step);
        EXPECT_FLOAT_EQ(blur.params.c[2], c.sigma);
        // The first pass reads the input's alpha; every later one premultiplied pictures.
        EXPECT_EQ(plan.passes.front().params.a[1], 0);
        for (size_t i = 1; i < plan.passes.size(); ++i) {
            EXPECT_EQ(plan.passes[i].params.a[1], 1);
        }
    }
}

TEST(BlurPasses, EachKindCarriesItsCodeAndDirectionAndTheRegionMixComesLast) {
    DirectionalBlurSettings line = settings(DirectionalBlurKind::line, 4, 0.5f);
    line.box = 1;
    line.fading_edges = 1;
    const DirectionalBlurPass l =
        plan_directional_blur(line, 10, 20, 10, 20, 2, whole).passes.at(0);
    EXPECT_EQ(l.params.b, (std::array<float, 4>{0, 1, 4, 1}));
    EXPECT_FLOAT_EQ(l.params.d[1], std::cos(0.5f));
    EXPECT_FLOAT_EQ(l.params.d[2], std::sin(0.5f));
    EXPECT_FLOAT_EQ(l.params.d[3], 0.5f);
    EXPECT_EQ(l.params.c[3], 1);
    EXPECT_EQ(l.params.a, (std::array<float, 4>{8, 2, 0.1f, 0.05f}));

    DirectionalBlurSettings spin = settings(DirectionalBlurKind::spin, 0, 1.0f);
    spin.centre = {0.25f, 0.75f};
    const DirectionalBlurPass s =
        plan_directional_blur(spin, 40, 40, 40, 40, 0, whole).passes.at(0);
    EXPECT_EQ(s.params.b[0], 1);
    EXPECT_EQ(s.params.b[2], 30);  // ceil(1 × 40 × 0.75)
    EXPECT_FLOAT_EQ(s.params.d[1], 1.0f);
    EXPECT_FLOAT_EQ(s.params.d[2], 0.4f);
    EXPECT_EQ(s.params.c[0], 0.25f);

    const DirectionalBlurPass z =
        plan_directional_blur(settings(DirectionalBlurKind::zoom, 3), 10, 10, 10, 10, 0, whole)
            .passes.at(0);
    EXPECT_EQ(z.params.b[0], 2);
    EXPECT_EQ(z.params.d[1], 0);

    DirectionalBlurSettings region = settings(DirectionalBlurKind::line, 2);
    region.region_mode = 1;  // everything outside the region
    region.region = {0.1f, 0.2f, 0.6f, 0.7f};
    region.feather = {0.05f, 0.01f};
    const std::array<float, 4> inner{0.1f, 0.1f, 0.9f, 0.9f};
    const DirectionalBlurPlan plan = plan_directional_blur(region, 10, 10, 30, 20, 0, inner);
    ASSERT_EQ(plan.passes.size(), 2u);
    const DirectionalBlurPass& mix = plan.passes[1];
    EXPECT_EQ(mix.kind, DirectionalPassKind::region_mix);
    EXPECT_EQ(mix.width, 30u);
    EXPECT_EQ(mix.params.a, (std::array<float, 4>{9, 0, 1.0f / 30, 0.05f}));
    EXPECT_EQ(mix.params.b, region.region);
    EXPECT_EQ(mix.params.c, (std::array<float, 4>{0.05f, 0.01f, 1, 0}));
    EXPECT_EQ(mix.params.m0, inner);

    DirectionalBlurSettings plain = settings(DirectionalBlurKind::plain, 5);
    const DirectionalBlurPlan simple = plan_directional_blur(plain, 10, 10, 10, 10, 0, whole);
    EXPECT_TRUE(simple.plain);
    EXPECT_TRUE(simple.passes.empty());  // region mode 2: no region pass
    plain.region_mode = 0;
    EXPECT_EQ(plan_directional_blur(plain, 10, 10, 10, 10, 0, whole).passes.size(), 1u);
}

}  // namespace
}  // namespace tandra::render
