#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/picture_conversion_program.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::unit;

using Pixel = std::array<uint8_t, 4>;
using PixelAt = std::function<Pixel(uint32_t, uint32_t)>;

// The canvas bytes are sRGB-encoded, so the program's encoded texel is byte / 255.
double luma709(const Pixel& p) {
    return 0.2126 * unit(p[0]) + 0.7152 * unit(p[1]) + 0.0722 * unit(p[2]);
}
double luma601(const std::array<double, 3>& c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}
double limited_luma(double y) {
    return (16 + 219 * y) / 255;
}
double limited_chroma(double c) {
    return (128 + 224 * c) / 255;
}

Pixel clamped(const PixelAt& at, int x, int y, int width, int height) {
    return at(static_cast<uint32_t>(std::clamp(x, 0, width - 1)),
              static_cast<uint32_t>(std::clamp(y, 0, height - 1)));
}

// The CPU version of each entry point at output texel (x, y).
std::vector<double> expected(const std::string& entry, const PixelAt& at, int x, int y, int width,
                             int height) {
    auto px = [&](int dx, int dy) { return clamped(at, x + dx, y + dy, width, height); };
    if (entry == "fs_y") {
        return {limited_luma(luma709(px(0, 0))), 0, 0, 1};
    }
    if (entry == "fs_bgrx") {
        Pixel p = px(0, 0);
        return {unit(p[2]), unit(p[1]), unit(p[0]), 1};
    }
    if (entry == "fs_uv") {
        std::array<double, 3> c{};
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            Pixel p = clamped(at, 2 * x + dx, 2 * y + dy, width, height);
            for (int k = 0; k < 3; ++k) {
                c[k] += unit(p[k]) / 4;
            }
        }
        double yy = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        return {limited_chroma((c[2] - yy) / 1.8556), limited_chroma((c[0] - yy) / 1.5748)};
    }
    // fs_yuyv
    Pixel a = clamped(at, 2 * x, y, width, height);
    Pixel b = clamped(at, 2 * x + 1, y, width, height);
    std::array<double, 3> ea{unit(a[0]), unit(a[1]), unit(a[2])};
    std::array<double, 3> eb{unit(b[0]), unit(b[1]), unit(b[2])};
    std::array<double, 3> c{(ea[0] + eb[0]) / 2, (ea[1] + eb[1]) / 2, (ea[2] + eb[2]) / 2};
    double yy = luma601(c);
    return {limited_luma(luma601(ea)), limited_chroma((c[2] - yy) / 1.772),
            limited_luma(luma601(eb)), limited_chroma((c[0] - yy) / 1.402)};
}

uint32_t target_format(const std::string& entry) {
    if (entry == "fs_y") {
        return WGPUTextureFormat_R8Unorm;
    }
    if (entry == "fs_uv") {
        return WGPUTextureFormat_RG8Unorm;
    }
    return WGPUTextureFormat_RGBA8Unorm;
}

uint32_t target_width(const std::string& entry, uint32_t width) {
    return entry == "fs_y" || entry == "fs_bgrx" ? width : (width + 1) / 2;
}
uint32_t target_height(const std::string& entry, uint32_t height) {
    return entry == "fs_uv" ? (height + 1) / 2 : height;
}

struct Case {
    std::string name;
    std::string entry;
    uint32_t width;
    uint32_t height;
    PixelAt pixel;
    uint32_t probe_x;
    uint32_t probe_y;
    std::vector<int> exact;  // bytes the Part fixes exactly, when it does
};

Pixel gradient(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(230 - 60 * y),
            static_cast<uint8_t>(20 + 35 * x + 20 * y), 255};
}
Pixel white(uint32_t, uint32_t) {
    return {255, 255, 255, 255};
}
Pixel black(uint32_t, uint32_t) {
    return {0, 0, 0, 255};
}
// Half-covering red, premultiplied: the picture over black.
Pixel half_red(uint32_t, uint32_t) {
    return {188, 0, 0, 128};
}

TEST(PictureConversionProgram, EachEntryPointWritesTheFormulaOfItsLayout) {
    gpu::Device& device = gpu::testing::shared_device();
    auto module = gpu::compile_wgsl(device, "nv12", picture_conversion_wgsl());
    ASSERT_TRUE(module.has_value()) << module.error().message;
    WGPUBindGroupLayout groups[] = {testing::fixed().texture_layout.get()};
    auto layout = create_pipeline_layout(device, "nv12", groups);
    ASSERT_TRUE(layout.has_value()) << layout.error().message;

    const std::vector<Case> cases = {
        {"white luma", "fs_y", 4, 2, white, 1, 1, {235}},
        {"black luma", "fs_y", 4, 2, black, 0, 0, {16}},
        {"white chroma", "fs_uv", 4, 2, white, 1, 0, {128, 128}},
        {"white yuyv", "fs_yuyv", 4, 2, white, 0, 1, {235, 128, 235, 128}},
        {"black yuyv", "fs_yuyv", 4, 2, black, 1, 0, {16, 128, 16, 128}},
        {"gradient luma", "fs_y", 5, 3, gradient, 3, 2, {}},
        {"gradient chroma", "fs_uv", 6, 4, gradient, 1, 1, {}},
        {"odd width chroma", "fs_uv", 5, 3, gradient, 2, 1, {}},
        {"gradient yuyv", "fs_yuyv", 6, 3, gradient, 1, 2, {}},
        {"odd width yuyv", "fs_yuyv", 5, 3, gradient, 2, 0, {}},
        {"gradient bgrx", "fs_bgrx", 5, 3, gradient, 4, 1, {}},
        {"half transparent over black", "fs_bgrx", 3, 3, half_red, 1, 1, {0, 0, 188, 255}},
        {"half transparent luma", "fs_y", 3, 3, half_red, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pipeline = create_full_screen_pipeline(
            device,
            {c.entry, module->module.get(), c.entry, layout->get(), target_format(c.entry), {}});
        ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
        auto input = testing::upload_picture(device, c.width, c.height, c.pixel);
        ASSERT_TRUE(input.has_value()) << input.error().message;
        auto group = create_texture_group(device, testing::fixed().texture_layout.get(),
                                          input->view.get(), testing::fixed().sampler.get());
        ASSERT_TRUE(group.has_value()) << group.error().message;
        auto target =
            testing::render_target(device, target_width(c.entry, c.width),
                                   target_height(c.entry, c.height), target_format(c.entry));
        ASSERT_TRUE(target.has_value()) << target.error().message;
        WGPUBindGroup bound[] = {group->get()};
        auto drawn = draw_full_screen(device, pipeline->get(), bound, target->get());
        ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
        auto picture = gpu::read_texture(device, target->get());
        ASSERT_TRUE(picture.has_value()) << picture.error().message;

        std::vector<double> want =
            expected(c.entry, c.pixel, static_cast<int>(c.probe_x), static_cast<int>(c.probe_y),
                     static_cast<int>(c.width), static_cast<int>(c.height));
        const uint8_t* got = picture->pixel(c.probe_x, c.probe_y);
        for (uint32_t k = 0; k < picture->bytes_per_pixel; ++k) {
            EXPECT_NEAR(got[k], testing::to_byte(want[k]), 1) << "channel " << k;
            if (!c.exact.empty()) {
                EXPECT_EQ(got[k], c.exact[k]) << "channel " << k;
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
