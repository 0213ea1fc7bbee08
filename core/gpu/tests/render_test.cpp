#include <gtest/gtest.h>

#include <cstdint>

#include "gpu/render_check.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

// Every pixel of a 64x36 picture holds its own column and row: no flip, no shift, no rounding.
TEST(GpuRender, ASmallPictureComesBackPixelForPixel) {
    Device& device = testing::shared_device();
    auto picture = render_picture(device, "position", R"(
@fragment fn fs_main(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(floor(p.x) * 4.0 / 255.0, floor(p.y) * 7.0 / 255.0, 1.0, 128.0 / 255.0);
}
)",
                                  64, 36);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    ASSERT_EQ(picture->width, 64u);
    ASSERT_EQ(picture->height, 36u);
    int wrong = 0;
    for (uint32_t y = 0; y < 36; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            const uint8_t* p = picture->pixel(x, y);
            if (p[0] != x * 4 || p[1] != y * 7 || p[2] != 255 || p[3] != 128) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(p[0]) << ","
                              << int(p[1]) << "," << int(p[2]) << "," << int(p[3]);
                ASSERT_LT(wrong, 5);
            }
        }
    }
}

TEST(GpuRender, ABrokenShaderFailsTheDrawingWithItsMessage) {
    Device& device = testing::shared_device();
    auto picture = render_picture(device, "broken", R"(
@fragment fn fs_main() -> @location(0) vec4f {
    return vec4f(1.0, 2.0);
}
)",
                                  4, 4);
    ASSERT_FALSE(picture.has_value());
    EXPECT_EQ(picture.error().message.rfind("broken:3:12: ", 0), 0u) << picture.error().message;
}

}  // namespace
}  // namespace tandra::gpu

namespace tandra::gpu {
namespace {

// Premultiplied "over": half-covering red over opaque blue. llvmpipe blends in 8-bit fixed
// point, so the halves may round either way.
TEST(GpuRender, BlendingFollowsTheDeclaredFactors) {
    Device& device = testing::shared_device();
    RenderOptions options;
    options.clear = {0, 0, 1, 1};
    WGPUBlendComponent over{WGPUBlendOperation_Add, WGPUBlendFactor_One,
                            WGPUBlendFactor_OneMinusSrcAlpha};
    options.blend = WGPUBlendState{over, over};
    auto picture = render_picture(device, "over", R"(
@fragment fn fs_main(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(0.5, 0.0, 0.0, 0.5);
}
)",
                                  2, 2, options);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    const uint8_t* p = picture->pixel(1, 1);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_EQ(p[3], 255);
    // Zero and SrcAlpha: only the destination's alpha-scaled part is left.
    WGPUBlendComponent dst_only{WGPUBlendOperation_Add, WGPUBlendFactor_Zero,
                                WGPUBlendFactor_SrcAlpha};
    options.blend = WGPUBlendState{dst_only, dst_only};
    auto scaled = render_picture(device, "dst", R"(
@fragment fn fs_main(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(1.0, 1.0, 1.0, 0.2);
}
)",
                                 2, 2, options);
    ASSERT_TRUE(scaled.has_value()) << scaled.error().message;
    const uint8_t* q = scaled->pixel(0, 0);
    EXPECT_EQ(q[0], 0);
    EXPECT_EQ(q[1], 0);
    EXPECT_NEAR(q[2], 51, 1);
    EXPECT_NEAR(q[3], 51, 1);
}

}  // namespace
}  // namespace tandra::gpu
