#include <gtest/gtest.h>

#include <string>

#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

constexpr uint32_t side = 4;

// Straight colours with alpha falling to the right; the leftmost column is see-through.
std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 30 * y),
            static_cast<uint8_t>(90 + 20 * x * y), static_cast<uint8_t>(x == 0 ? 0 : 255 - 60 * x)};
}

Rgba4 straight_of(uint32_t x, uint32_t y, int alpha_kind) {
    auto p = input_pixel(x, y);
    double a = p[3] / 255.0;
    Rgba4 s{decode(p[0] / 255.0), decode(p[1] / 255.0), decode(p[2] / 255.0), a};
    if (alpha_kind == 2) {
        s[3] = 1;
    } else if (alpha_kind == 1) {
        for (int k = 0; k < 3; ++k) {
            s[k] = a > 0 ? s[k] / a : 0;
        }
    }
    return s;
}

Rgba4 premultiplied(Rgba4 c) {
    double a = std::clamp(c[3], 0.0, 1.0);
    return {std::clamp(c[0], 0.0, 1.0) * a, std::clamp(c[1], 0.0, 1.0) * a,
            std::clamp(c[2], 0.0, 1.0) * a, a};
}

struct Row {
    std::string name;
    FilterParams params;
    std::function<Rgba4(uint32_t, uint32_t)> want;
};

std::vector<Row> rows() {
    std::vector<Row> out;
    for (int kind : {0, 1, 2}) {
        FilterParams copy = pass_params(1, float(kind), side, side);
        out.push_back({"identity colour matrix, alpha kind " + std::to_string(kind), copy,
                       [kind](uint32_t x, uint32_t y) {
                           return premultiplied(straight_of(x, y, kind));
                       }});
    }
    // Mode 6 reads the second picture; without one it reads the input itself.
    FilterParams halo = pass_params(6, 0, side, side);
    halo.b = {1.0f / side, 0, 0, 0};
    halo.c = {0.2f, 0.4f, 0.6f, 1};
    out.push_back({"shadow mode reads the input when there is no second picture", halo,
                   [](uint32_t x, uint32_t y) {
                       Rgba4 s = straight_of(x, y, 0);
                       double sh = x == 0 ? 0 : straight_of(x - 1, y, 0)[3];
                       double alpha = s[3] + sh * (1 - s[3]);
                       Rgba4 c{};
                       const double picked[] = {0.2, 0.4, 0.6};
                       for (int k = 0; k < 3; ++k) {
                           c[k] = (s[k] * s[3] + decode(picked[k]) * sh * (1 - s[3])) /
                                  std::max(alpha, 0.00001);
                       }
                       c[3] = alpha;
                       return premultiplied(c);
                   }});
    return out;
}

TEST(FilterPass, DrawsTheModeIntoANewPremultipliedTarget) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    auto group = f.group_of(input);
    ASSERT_TRUE(group);
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        PassOutput out;
        auto picture = f.run(
            [&](WGPUCommandEncoder encoder) {
                out = filter_pass(f.passes, encoder, group.get(), nullptr, nullptr, row.params,
                                  side, side);
            },
            [&] { return out.texture; });
        EXPECT_EQ(out.width, side);
        EXPECT_EQ(out.height, side);
        EXPECT_TRUE(out.bind_group());
        EXPECT_EQ(out.texture->spec.label, "filter pass");
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                testing::expect_pixel(picture, x, y, row.want(x, y), 1);
            }
        }
    }
}

TEST(FilterPass, OutputOfOnePassFeedsTheNext) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    auto group = f.group_of(input);
    PassOutput second;
    auto picture = f.run(
        [&](WGPUCommandEncoder encoder) {
            PassOutput first =
                filter_pass(f.passes, encoder, group.get(), nullptr, nullptr,
                            pass_params(1, 0, side, side), side, side);
            // The first output holds premultiplied colour.
            second = filter_pass(f.passes, encoder, first.bind_group(), nullptr, nullptr,
                                 pass_params(1, 1, side, side), side, side);
        },
        [&] { return second.texture; });
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 1; x < side; ++x) {
            testing::expect_pixel(picture, x, y, premultiplied(straight_of(x, y, 0)), 2);
        }
    }
    EXPECT_EQ(f.passes.targets_made, 2u);
}

TEST(FilterPass, ReportsTheSizeOfTheTargetItDrewEvenForASideOfZero) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    auto group = f.group_of(input);
    const uint32_t limit =
        pass_target_limit(f.road.device.limits().maxTextureDimension2D, f.road.limits);
    struct SizeCase {
        const char* name;
        uint32_t width, height;  // asked
        uint32_t drawn_width, drawn_height;
    };
    const SizeCase cases[] = {
        {"nothing asked", 0, 0, 1, 1},
        {"no width", 0, side, 1, side},
        {"no height", side, 0, side, 1},
        {"wider than the card draws", limit + 1, 1, limit, 1},
        {"a size the card draws", side, side, side, side},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PassOutput out;
        auto picture = f.run(
            [&](WGPUCommandEncoder encoder) {
                out = filter_pass(f.passes, encoder, group.get(), nullptr, nullptr,
                                  pass_params(1, 2, c.width, c.height), c.width, c.height);
            },
            [&] { return out.texture; });
        EXPECT_EQ(out.width, c.drawn_width);
        EXPECT_EQ(out.height, c.drawn_height);
        EXPECT_EQ(picture.width, out.width) << "the recorded size is the target's";
        EXPECT_EQ(picture.height, out.height);
        EXPECT_EQ(picture.pixel(0, 0)[3], 255) << "an opaque input gives an opaque output";
    }
}

TEST(FilterPass, ARefusedTargetStillDrawsAndReportsTheAskedSize) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    auto group = f.group_of(input);
    f.road.limits.failing_label = "filter pass";
    PassOutput out;
    auto picture = f.run(
        [&](WGPUCommandEncoder encoder) {
            out = filter_pass(f.passes, encoder, group.get(), nullptr, nullptr,
                              pass_params(1, 2, side, side), side, side);
        },
        [&] { return out.texture; });
    EXPECT_EQ(out.width, side);
    EXPECT_EQ(picture.width, 1u);
    EXPECT_TRUE(f.passes.out_of_room);
    EXPECT_TRUE(out.bind_group());
}

TEST(PassParams, StartFromTheIdentityBlock) {
    FilterParams p = pass_params(12, 1, 0, 8);
    EXPECT_EQ(p.a, (std::array<float, 4>{12, 1, 1, 0.125f}));
    EXPECT_EQ(p.d, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(p.m0, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(p.m3, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(p.b, (std::array<float, 4>{}));
}

}  // namespace
}  // namespace tandra::render
