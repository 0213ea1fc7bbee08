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
