#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/passes/blur/blur_picture.h"
#include "render/passes/blur/blur_plan.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

using Pixel = std::function<std::array<uint8_t, 4>(uint32_t, uint32_t)>;

// The two line passes on the CPU, premultiplied, at texel centres (where the sampler reads one
// texel exactly): edges repeat, or count as transparent with fading edges.
std::vector<Rgba4> cpu_blur(const Pixel& pixel, int width, int height, const BlurPlan& plan,
                            bool fading, bool box) {
    std::vector<Rgba4> image(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto p = pixel(x, y);
            double a = p[3] / 255.0;
            image[y * width + x] = {decode(p[0] / 255.0) * a, decode(p[1] / 255.0) * a,
                                    decode(p[2] / 255.0) * a, a};
        }
    }
    auto line = [&](const std::vector<Rgba4>& in, int dx, int dy) {
        std::vector<Rgba4> out(in.size());
        auto read = [&](int x, int y) -> Rgba4 {
            if (fading && (x < 0 || y < 0 || x >= width || y >= height)) {
                return {0, 0, 0, 0};
            }
            return in[std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1)];
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Rgba4 sum = read(x, y);
                double total = 1;
                for (int k = 1; k <= plan.taps; ++k) {
                    double w = box ? std::clamp(plan.sigma - k + 1.0, 0.0, 1.0)
                                   : std::exp(-double(k * k) / (2.0 * plan.sigma * plan.sigma));
                    Rgba4 ahead = read(x + k * dx, y + k * dy);
                    Rgba4 behind = read(x - k * dx, y - k * dy);
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += w * (ahead[c] + behind[c]);
                    }
                    total += 2 * w;
                }
                for (double& c : sum) {
                    c /= total;
                }
                out[y * width + x] = sum;
            }
        }
        return out;
    };
    return line(line(image, 1, 0), 0, 1);
}

TEST(BlurPicture, LinePassesFollowTheCpuBlur) {
    struct Row {
        const char* name;
        Pixel pixel;
        float radius;
        bool fading, box;
    };
    const std::vector<Row> rows = {
        {"box blur of one red pixel",
         [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
             return x == 3 && y == 2 ? std::array<uint8_t, 4>{255, 0, 0, 255}
                                     : std::array<uint8_t, 4>{0, 0, 0, 0};
         },
         1, false, true},
        {"soft blur with fading edges",
         [](uint32_t, uint32_t) -> std::array<uint8_t, 4> { return {80, 160, 240, 255}; }, 2, true,
         false},
        {"soft blur of a straight-alpha gradient",
         [](uint32_t x, uint32_t y) -> std::array<uint8_t, 4> {
             return {static_cast<uint8_t>(30 * x), static_cast<uint8_t>(200 - 20 * y), 90,
                     static_cast<uint8_t>(100 + 20 * x)};
         },
         3, false, false},
    };
    constexpr uint32_t width = 7;
    constexpr uint32_t height = 5;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing::PassFixture f;
        GpuPicture input = f.drawn(width, height, row.pixel);
        auto group = f.group_of(input);
        PassOutput out;
        auto picture = f.run(
            [&](WGPUCommandEncoder encoder) {
                out = blur_picture(f.passes, encoder, group.get(), width, height, 0, row.radius,
                                   row.fading, row.box);
            },
            [&] { return out.texture; });
        ASSERT_EQ(out.width, width);
        ASSERT_EQ(out.height, height);
        const BlurPlan plan = plan_blur(width, height, 0, row.radius, row.fading, row.box);
        const auto want = cpu_blur(row.pixel, width, height, plan, row.fading, row.box);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                testing::expect_pixel(picture, x, y, want[y * width + x], 2);
            }
        }
    }
}

TEST(BlurPicture, ALargeRadiusHalvesThePictureFirst) {
    testing::PassFixture f;
    const Pixel flat = [](uint32_t, uint32_t) -> std::array<uint8_t, 4> {
        return {200, 120, 40, 255};
    };
    GpuPicture input = f.drawn(32, 32, flat);
    auto group = f.group_of(input);
    PassOutput out;
    auto picture = f.run(
        [&](WGPUCommandEncoder encoder) {
            out = blur_picture(f.passes, encoder, group.get(), 32, 32, 2, 20, false, false);
        },
        [&] { return out.texture; });
    EXPECT_EQ(out.width, 16u);
    EXPECT_EQ(out.height, 16u);
    EXPECT_EQ(f.passes.targets_made, 3u);
    // A flat opaque picture stays itself with the edges repeated.
    const Rgba4 want{decode(200 / 255.0), decode(120 / 255.0), decode(40 / 255.0), 1};
    for (uint32_t at : {0u, 7u, 15u}) {
        testing::expect_pixel(picture, at, at, want, 1);
    }
}

}  // namespace
}  // namespace tandra::render
