#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/led_text_program.h"
#include "render/card/shaders/vertex_pipelines.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::smoothstep;
using testing::srgb_decode;
using testing::srgb_encode;

using Pixel = std::array<uint8_t, 4>;
using PixelAt = std::function<Pixel(uint32_t, uint32_t)>;

Rgba decoded(const Pixel& p) {
    return {srgb_decode(p[0] / 255.0), srgb_decode(p[1] / 255.0), srgb_decode(p[2] / 255.0),
            p[3] / 255.0};
}

struct Program {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
};

Result<Program> led_program(gpu::Device& device) {
    Program program;
    program.module = TRY(gpu::compile_wgsl(device, "led text", led_text_wgsl())).module;
    WGPUBindGroupLayout groups[] = {testing::fixed().texture_layout.get(),
                                    testing::fixed().uniform_layout.get()};
    program.layout = TRY(create_pipeline_layout(device, "led text", groups));
    return program;
}

// Draws one LED entry point over a width x height target reading `input`.
Result<gpu::Picture> draw_led(gpu::Device& device, const Program& program, std::string_view entry,
                              const LedText& record, uint32_t in_width, uint32_t in_height,
                              const PixelAt& input, uint32_t width, uint32_t height) {
    auto pipeline = TRY(create_full_screen_pipeline(device, {entry,
                                                             program.module.get(),
                                                             entry,
                                                             program.layout.get(),
                                                             WGPUTextureFormat_RGBA8UnormSrgb,
                                                             {}}));
    auto picture = TRY(testing::upload_picture(device, in_width, in_height, input));
    auto group = TRY(create_texture_group(device, testing::fixed().texture_layout.get(),
                                          picture.view.get(), testing::fixed().sampler.get()));
    auto uniforms = TRY(testing::uniform_buffer(device, record));
    auto params =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    WGPUBindGroup bound[] = {group.get(), params.get()};
    TRY(draw_full_screen(device, pipeline.get(), bound, target.get()));
    return gpu::read_texture(device, target.get());
}

// A straight-alpha texel as an sRGB target stores it.
void expect_straight(const gpu::Picture& picture, uint32_t x, uint32_t y, const Rgba& want,
                     int tolerance) {
    const uint8_t* got = picture.pixel(x, y);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], testing::to_byte(srgb_encode(want[k])), tolerance) << "channel " << k;
    }
    EXPECT_NEAR(got[3], testing::to_byte(want[3]), tolerance) << "alpha";
}

// --- cells -------------------------------------------------------------------------------------

struct CellsCase {
    std::string name;
    uint32_t picture_width, picture_height;  // the text picture
    float layout_width, layout_height;       // its layout size
    float pitch;
    PixelAt text;
};

Rgba cells_cpu(const CellsCase& c, uint32_t cx, uint32_t cy) {
    double kx = c.picture_width / std::max(double(c.layout_width), 1.0);
    double ky = c.picture_height / std::max(double(c.layout_height), 1.0);
    int n = static_cast<int>(std::clamp(std::ceil(c.pitch * std::max(kx, ky)), 1.0, 24.0));
    double colour[3] = {0, 0, 0};
    double alpha = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double tx = (cx + (i + 0.5) / n) * c.pitch;
            double ty = (cy + (j + 0.5) / n) * c.pitch;
            if (tx >= c.layout_width || ty >= c.layout_height) {
                continue;
            }
            int x = std::clamp(static_cast<int>(std::floor(tx * kx)), 0, int(c.picture_width) - 1);
            int y = std::clamp(static_cast<int>(std::floor(ty * ky)), 0, int(c.picture_height) - 1);
            Rgba t = decoded(c.text(x, y));
            for (int k = 0; k < 3; ++k) {
                colour[k] += t[k] * t[3];
            }
            alpha += t[3];
        }
    }
    if (alpha <= 0) {
        return {0, 0, 0, 0};
    }
    return {colour[0] / alpha, colour[1] / alpha, colour[2] / alpha, alpha / (n * n)};
}

Pixel letters(uint32_t x, uint32_t y) {
    if ((x + 2 * y) % 5 < 2) {
        return {static_cast<uint8_t>(250 - 15 * x), static_cast<uint8_t>(40 + 20 * y), 120, 255};
    }
    if ((x + y) % 7 == 3) {
        return {20, 200, 250, 100};  // an anti-aliased fringe
    }
    return {0, 0, 0, 0};
}
// Two-pixel stripes every five pixels: 24 taps and 30 taps of a 30-pixel lamp differ.
Pixel stripes(uint32_t x, uint32_t) {
    return x % 5 < 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 0};
}

TEST(LedTextProgram, CellsAverageTheLettersOverEachLamp) {
    gpu::Device& device = gpu::testing::shared_device();
    auto program = led_program(device);
    ASSERT_TRUE(program.has_value()) << program.error().message;
    const std::vector<CellsCase> cases = {
        {"picture at its layout size", 12, 8, 12, 8, 4, letters},
        {"picture at half its layout size", 12, 8, 24, 16, 8, letters},
        {"a lamp past the layout's edge", 10, 6, 10, 6, 4, letters},
        {"at most 24 taps a side", 30, 30, 30, 30, 30, stripes},
    };
    for (const CellsCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto columns = static_cast<uint32_t>(std::ceil(c.layout_width / c.pitch));
        auto rows = static_cast<uint32_t>(std::ceil(c.layout_height / c.pitch));
        LedText record;
        record.grid = {c.layout_width, c.layout_height, float(columns), float(rows)};
        record.look = {c.pitch, c.pitch / 2, 0, 0};
        auto picture = draw_led(device, *program, "cells", record, c.picture_width,
                                c.picture_height, c.text, columns, rows);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < columns; ++x) {
                SCOPED_TRACE("lamp " + std::to_string(x) + "," + std::to_string(y));
                expect_straight(*picture, x, y, cells_cpu(c, x, y), 1);
            }
        }
    }
}

// --- dots --------------------------------------------------------------------------------------

// The lamp texture: 4 x 2 lamps, full, touched (8 %), unlit, half covered, and so on.
Pixel lamps(uint32_t x, uint32_t y) {
    static const Pixel table[2][4] = {
        {{255, 60, 30, 255}, {30, 255, 60, 20}, {0, 0, 0, 0}, {90, 90, 255, 128}},
        {{200, 200, 40, 255}, {0, 0, 0, 0}, {255, 255, 255, 200}, {255, 0, 255, 10}},
    };
    return table[y][x];
}
constexpr uint32_t lamp_columns = 4;
constexpr uint32_t lamp_rows = 2;

struct Lamp {
    double light = 0;
    double on = 0;
    std::array<double, 3> colour{};
};

Lamp lamp_cpu(const LedText& led, int cx, int cy) {
    Lamp out;
    out.colour = {led.color[0], led.color[1], led.color[2]};
    if (cx < 0 || cy < 0 || cx >= led.grid[2] || cy >= led.grid[3]) {
        return out;
    }
    Rgba t = decoded(lamps(cx, cy));
    out.on = smoothstep(0.06, 0.1, t[3]);
    out.light = out.on * (0.35 + 0.65 * smoothstep(0.1, 0.6, t[3]));
    if (led.glow[2] < 0.5 && t[3] > 0) {
        out.colour = {t[0], t[1], t[2]};
    }
    return out;
}

Rgba dots_cpu(const LedText& led, uint32_t px, uint32_t py) {
    double x = px + 0.5;
    double y = py + 0.5;
    double pitch = led.look[0];
    int cx = static_cast<int>(std::floor(x / pitch));
    int cy = static_cast<int>(std::floor(y / pitch));
    double m = std::clamp(
        led.look[1] + 0.5 - std::hypot(x - (cx + 0.5) * pitch, y - (cy + 0.5) * pitch), 0.0, 1.0);
    Lamp here = lamp_cpu(led, cx, cy);
    double on = m * here.light * led.color[3];
    double off = m * (1 - here.on) * led.look[2] * led.color[3];
    std::array<double, 3> rgb{};
    for (int k = 0; k < 3; ++k) {
        rgb[k] = here.colour[k] * on + led.color[k] * off;
    }
    double a = on + off;
    if (led.look[3] > 0) {
        double sigma = std::max(double(led.glow[0]), 0.0001);
        int reach = static_cast<int>(led.glow[1]);
        std::array<double, 3> sum{};
        double gw = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                Lamp near = lamp_cpu(led, cx + dx, cy + dy);
                if (near.light > 0) {
                    double rx = x - (cx + dx + 0.5) * pitch;
                    double ry = y - (cy + dy + 0.5) * pitch;
                    double w = near.light * std::exp(-(rx * rx + ry * ry) / (2 * sigma * sigma));
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += near.colour[k] * w;
                    }
                    gw += w;
                }
            }
        }
        if (gw > 0) {
            double norm = pitch * pitch / (6.2831853 * sigma * sigma);
            double ga = std::clamp(gw * norm * 0.45, 0.0, 1.0) * led.look[3] * led.color[3];
            for (int k = 0; k < 3; ++k) {
                rgb[k] += sum[k] / gw * ga * (1 - a);
            }
            a += ga * (1 - a);
        }
    }
    for (int k = 0; k < 3; ++k) {
        rgb[k] += led.background[k] * led.background[3] * (1 - a);
    }
    a += led.background[3] * (1 - a);
    if (a <= 0) {
        return {0, 0, 0, 0};
    }
    return {rgb[0] / a, rgb[1] / a, rgb[2] / a, a};
}

TEST(LedTextProgram, DotsDrawEachLampLitOrDimWithGlowAndBackground) {
    gpu::Device& device = gpu::testing::shared_device();
    auto program = led_program(device);
    ASSERT_TRUE(program.has_value()) << program.error().message;
    LedText base;
    base.grid = {32, 16, float(lamp_columns), float(lamp_rows)};
    base.look = {8, 3, 0.3f, 0};
    base.glow = {3, 1, 0, 0};
    base.color = {1.0f, 0.5f, 0.1f, 1.0f};
    struct Case {
        std::string name;
        LedText led;
    };
    std::vector<Case> cases;
    cases.push_back({"unlit lamps dim", base});
    LedText hidden = base;
    hidden.look[2] = 0;
    cases.push_back({"unlit lamps invisible", hidden});
    LedText shown = base;
    shown.look[2] = 1;
    shown.color[3] = 0.8f;
    cases.push_back({"unlit lamps in the lamp colour, faded look", shown});
    LedText glow = base;
    glow.look[3] = 0.8f;
    cases.push_back({"glow between lamps", glow});
    LedText single = glow;
    single.glow[2] = 1;
    cases.push_back({"every lamp in the lamp colour", single});
    LedText backed = glow;
    backed.background = {0.02f, 0.03f, 0.1f, 0.9f};
    cases.push_back({"background under the lamps", backed});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture =
            draw_led(device, *program, "dots", c.led, lamp_columns, lamp_rows, lamps, 32, 16);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        // Lamp centres, disc edges, the gaps between lamps.
        for (auto [x, y] : {std::pair{3u, 3u},
                            {12u, 4u},
                            {20u, 3u},
                            {28u, 4u},
                            {4u, 12u},
                            {11u, 11u},
                            {19u, 12u},
                            {27u, 12u},
                            {6u, 3u},
                            {8u, 4u},
                            {16u, 8u},
                            {15u, 0u}}) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            expect_straight(*picture, x, y, dots_cpu(c.led, x, y), 1);
        }
    }
}

// A glow reach from settings is cut to the cap in the program: a reach of a billion lamps (or a
// negative one) draws what the cap (or no reach) draws instead of looping for minutes.
TEST(LedTextProgram, TheGlowReachIsCutInTheProgram) {
    const std::string cap = "const glow_reach_cap: i32 = " + std::to_string(led_glow_reach_cap);
    EXPECT_NE(std::string(led_text_wgsl()).find(cap), std::string::npos);
    gpu::Device& device = gpu::testing::shared_device();
    auto program = led_program(device);
    ASSERT_TRUE(program.has_value()) << program.error().message;
    for (auto [asked, drawn] : {std::pair{1e9f, float(led_glow_reach_cap)}, {-5.0f, 0.0f}}) {
        SCOPED_TRACE(asked);
        LedText led;
        led.grid = {32, 16, float(lamp_columns), float(lamp_rows)};
        led.look = {8, 3, 0.3f, 0.8f};
        led.glow = {3, asked, 0, 0};
        led.color = {1.0f, 0.5f, 0.1f, 1.0f};
        auto picture =
            draw_led(device, *program, "dots", led, lamp_columns, lamp_rows, lamps, 32, 16);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        LedText capped = led;
        capped.glow[1] = drawn;
        for (auto [x, y] : {std::pair{3u, 3u}, {8u, 4u}, {16u, 8u}, {15u, 0u}}) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            expect_straight(*picture, x, y, dots_cpu(capped, x, y), 1);
        }
    }
}

// A lamp the letters cover 8 % of is half on: the middle of the 6 % to 10 % ramp.
TEST(LedTextProgram, ALampCoveredEightPercentIsHalfOn) {
    LedText led;
    led.grid = {8, 8, 1, 1};
    led.look = {8, 3, 0, 0};
    led.color = {1, 1, 1, 1};
    EXPECT_NEAR(smoothstep(0.06, 0.1, 0.08), 0.5, 1e-12);
    gpu::Device& device = gpu::testing::shared_device();
    auto program = led_program(device);
    ASSERT_TRUE(program.has_value()) << program.error().message;
    auto touched = [](uint32_t, uint32_t) { return Pixel{255, 255, 255, 20}; };  // 7.8 %
    auto picture = draw_led(device, *program, "dots", led, 1, 1, touched, 8, 8);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    double c = 20 / 255.0;
    double light = smoothstep(0.06, 0.1, c) * 0.35;
    EXPECT_NEAR(picture->pixel(4, 4)[3], testing::to_byte(light), 1);
}

// --- input overlay -----------------------------------------------------------------------------

Pixel key_picture(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(60 * x), 200, static_cast<uint8_t>(255 - 60 * y),
            static_cast<uint8_t>(40 + 70 * x)};
}

TEST(InputOverlayProgram, APictureIsDrawnPremultipliedOverTheTarget) {
    gpu::Device& device = gpu::testing::shared_device();
    auto module = gpu::compile_wgsl(device, "input overlay", input_overlay_wgsl());
    ASSERT_TRUE(module.has_value()) << module.error().message;
    WGPUBindGroupLayout groups[] = {testing::fixed().texture_layout.get()};
    auto layout = create_pipeline_layout(device, "input overlay", groups);
    ASSERT_TRUE(layout.has_value()) << layout.error().message;
    auto pipeline = create_overlay_pipeline(device, module->module.get(), layout->get(),
                                            WGPUTextureFormat_RGBA8UnormSrgb, premultiplied_over);
    ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
    auto picture = testing::upload_picture(device, 4, 4, key_picture);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    auto group = create_texture_group(device, testing::fixed().texture_layout.get(),
                                      picture->view.get(), testing::fixed().sampler.get());
    ASSERT_TRUE(group.has_value()) << group.error().message;
    // The picture 1:1 on the right half of an 8 x 4 target.
    std::vector<OverlayVertex> vertices;
    for (auto [x, y] : {std::pair{4.0f, 0.0f},
                        {8.0f, 0.0f},
                        {4.0f, 4.0f},
                        {8.0f, 0.0f},
                        {8.0f, 4.0f},
                        {4.0f, 4.0f}}) {
        vertices.push_back({{x / 4 - 1, 1 - y / 2}, {(x - 4) / 4, y / 4}});
    }
    auto buffer =
        gpu::create_buffer(device, "overlay vertices", vertices.size() * sizeof(OverlayVertex),
                           WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst);
    ASSERT_TRUE(buffer.has_value()) << buffer.error().message;
    ASSERT_TRUE(gpu::write_buffer(device, buffer->get(), 0,
                                  {reinterpret_cast<const uint8_t*>(vertices.data()),
                                   vertices.size() * sizeof(OverlayVertex)})
                    .has_value());
    auto target = testing::render_target(device, 8, 4, WGPUTextureFormat_RGBA8UnormSrgb);
    ASSERT_TRUE(target.has_value()) << target.error().message;
    WGPUBindGroup bound[] = {group->get()};
    const WGPUColor under{0.1, 0.2, 0.3, 1};
    auto drawn = draw_vertices(device, pipeline->get(), bound, buffer->get(),
                               static_cast<uint32_t>(vertices.size()), target->get(), under);
    ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
    auto read = gpu::read_texture(device, target->get());
    ASSERT_TRUE(read.has_value()) << read.error().message;
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
            Rgba want{under.r, under.g, under.b, 1};
            if (x >= 4) {
                Rgba s = decoded(key_picture(x - 4, y));
                for (int k = 0; k < 3; ++k) {
                    want[k] = s[k] * s[3] + want[k] * (1 - s[3]);
                }
            }
            testing::expect_srgb_pixel(*read, x, y, want, 2);
        }
    }
}

}  // namespace
}  // namespace tandra::render
