#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/shaders/filter_program.h"
#include "render/shaders/full_screen_pass.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

constexpr int width = 12;
constexpr int height = 8;
constexpr int reach = 5;

using Pixel = std::array<uint8_t, 4>;

// A block with a half-covered column on its left and a faint one on its right.
Pixel shape(uint32_t x, uint32_t y) {
    if (y < 2 || y > 5) {
        return {0, 0, 0, 0};
    }
    if (x >= 3 && x <= 8) {
        return {200, 80, 40, 255};
    }
    if (x == 2) {
        return {200, 80, 40, 128};
    }
    if (x == 9) {
        return {200, 80, 40, 3};
    }
    return {0, 0, 0, 0};
}

double coverage(int x, int y, bool inside) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return inside ? 1 : 0;
    }
    double a = shape(x, y)[3] / 255.0;
    return inside ? 1 - a : a;
}

struct Across {
    int offset = 0;
    double cover = 0;  // as stored: a byte
    bool found = false;
};

Across across_cpu(int x, int y, bool inside) {
    double best = 1e9;
    Across out;
    for (int r = 0; r <= reach; ++r) {
        if (r - 1.0 >= best) {
            break;
        }
        for (int offset : r == 0 ? std::vector<int>{0} : std::vector<int>{r, -r}) {
            int qx = x + offset;
            double c = coverage(qx, y, inside);
            bool edge = c >= 0.5 || (c > 0.002 && (coverage(qx + 1, y, inside) >= 0.5 ||
                                                   coverage(qx - 1, y, inside) >= 0.5 ||
                                                   coverage(qx, y + 1, inside) >= 0.5 ||
                                                   coverage(qx, y - 1, inside) >= 0.5));
            if (edge && r - c < best) {
                best = r - c;
                out = {offset, std::round(c * 255) / 255, true};
            }
        }
    }
    return out;
}

double distance_cpu(int x, int y, bool inside) {
    double best = reach + 1;
    for (int r = 0; r <= reach; ++r) {
        if (r - 0.5 >= best) {
            break;
        }
        for (int dy : r == 0 ? std::vector<int>{0} : std::vector<int>{r, -r}) {
            int qy = y + dy;
            if (qy < 0 || qy >= height) {
                if (inside) {
                    best = std::min(best, r + 0.5 - 1);
                }
                continue;
            }
            Across a = across_cpu(x, qy, inside);
            if (!a.found) {
                continue;
            }
            best = std::min(best, std::sqrt(double(a.offset * a.offset + r * r)) + 0.5 - a.cover);
        }
    }
    // As stored: limited to what the texture can hold.
    return std::clamp(best + 1, 0.0, 254.99) - 1;
}

struct Target {
    gpu::Owned<WGPUTexture> texture;
    gpu::Owned<WGPUTextureView> view;
    gpu::Owned<WGPUBindGroup> group;
};

struct Passes {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    testing::TestPicture picture;
    gpu::Owned<WGPUBindGroup> picture_group;
};

Result<Target> pass(gpu::Device& device, const Passes& passes, WGPUBindGroup input,
                    WGPUBindGroup second, WGPUBindGroup third, const FilterParams& p) {
    const gpu::Procs& procs = device.procs();
    Target t;
    t.texture = TRY(
        gpu::create_texture(device, "distances", width, height, WGPUTextureFormat_RGBA8UnormSrgb,
                            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding |
                                WGPUTextureUsage_CopySrc));
    t.view =
        gpu::Owned(procs.TextureCreateView(t.texture.get(), nullptr), procs.TextureViewRelease);
    t.group = TRY(create_texture_group(device, testing::fixed().texture_layout.get(), t.view.get(),
                                       testing::fixed().sampler.get()));
    auto uniforms = TRY(testing::uniform_buffer(device, p));
    auto params =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    WGPUBindGroup bound[] = {input, params.get(), second, third};
    TRY(draw_full_screen(device, passes.pipeline.get(), bound, t.texture.get()));
    return t;
}

FilterParams params(int mode, bool inside) {
    FilterParams p;
    p.a = {float(mode), 0, 1.0f / width, 1.0f / height};
    p.b = {inside ? 1.0f : 0.0f, float(reach), 0, 0};
    return p;
}

Result<Passes> prepare(gpu::Device& device) {
    Passes passes;
    passes.module = TRY(gpu::compile_wgsl(device, "filters", filter_wgsl())).module;
    WGPUBindGroupLayout tex = testing::fixed().texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, testing::fixed().uniform_layout.get(), tex, tex};
    passes.layout = TRY(create_pipeline_layout(device, "filters", groups));
    passes.pipeline = TRY(create_full_screen_pipeline(device, {"filters",
                                                               passes.module.get(),
                                                               "fs",
                                                               passes.layout.get(),
                                                               WGPUTextureFormat_RGBA8UnormSrgb,
                                                               {}}));
    passes.picture = TRY(testing::upload_picture(device, width, height, shape));
    passes.picture_group = TRY(create_texture_group(device, tex, passes.picture.view.get(),
                                                    testing::fixed().sampler.get()));
    return passes;
}

// Across, then down: every pixel's distance to the picture's edge, outside and inside.
TEST(OutlineDistances, TwoPassesFindEachPixelsDistanceToTheEdge) {
    gpu::Device& device = gpu::testing::shared_device();
    auto passes = prepare(device);
    ASSERT_TRUE(passes.has_value()) << passes.error().message;
    WGPUBindGroup picture = passes->picture_group.get();
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside" : "outside");
        auto across = pass(device, *passes, picture, picture, picture, params(18, inside));
        ASSERT_TRUE(across.has_value()) << across.error().message;
        auto down =
            pass(device, *passes, across->group.get(), picture, picture, params(19, inside));
        ASSERT_TRUE(down.has_value()) << down.error().message;
        auto read = gpu::read_texture(device, down->texture.get());
        ASSERT_TRUE(read.has_value()) << read.error().message;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* t = read->pixel(x, y);
                double got = t[0] + t[1] / 255.0 - 1;
                EXPECT_NEAR(got, distance_cpu(x, y, inside), 0.02) << "pixel " << x << "," << y;
            }
        }
    }
    // A (just over) half-covered pixel is on the edge.
    EXPECT_NEAR(distance_cpu(2, 3, false), 0, 0.01);
}

TEST(OutlineDistances, TheOutlineDrawsBandsAtTheStoredDistances) {
    gpu::Device& device = gpu::testing::shared_device();
    auto passes = prepare(device);
    ASSERT_TRUE(passes.has_value()) << passes.error().message;
    WGPUBindGroup picture = passes->picture_group.get();
    std::array<std::optional<Target>, 2> distances;
    for (bool inside : {false, true}) {
        auto across = pass(device, *passes, picture, picture, picture, params(18, inside));
        ASSERT_TRUE(across.has_value()) << across.error().message;
        auto down =
            pass(device, *passes, across->group.get(), picture, picture, params(19, inside));
        ASSERT_TRUE(down.has_value()) << down.error().message;
        distances[inside].emplace(std::move(*down));
    }
    struct Case {
        std::string name;
        float outside, inside, softness;
    };
    for (const Case& c : {Case{"outside band", 2, 0, 0}, Case{"inside band, soft", 0, 1.5f, 1},
                          Case{"both bands", 1.5f, 1, 0}, Case{"no bands", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        FilterParams p;
        p.a = {20, 0, 1.0f / width, 1.0f / height};
        p.b = {c.outside, c.inside, c.softness, 0.9f};
        p.c = {0.1f, 0.9f, 0.4f, 1};
        auto drawn =
            pass(device, *passes, picture, distances[0]->group.get(), distances[1]->group.get(), p);
        ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
        auto read = gpu::read_texture(device, drawn->texture.get());
        ASSERT_TRUE(read.has_value()) << read.error().message;
        auto cover = [&](double w, double d) {
            if (w <= 0) {
                return 0.0;
            }
            if (c.softness < 0.5) {
                return std::clamp(w + 0.5 - d, 0.0, 1.0);
            }
            return 1 - testing::smoothstep(w - c.softness / 2, w + c.softness / 2, d);
        };
        const double k = 0.9;
        const std::array<double, 3> col{testing::srgb_decode(0.1), testing::srgb_decode(0.9),
                                        testing::srgb_decode(0.4)};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                Pixel s = shape(x, y);
                double sa = s[3] / 255.0;
                std::array<double, 3> rgb{testing::srgb_decode(s[0] / 255.0),
                                          testing::srgb_decode(s[1] / 255.0),
                                          testing::srgb_decode(s[2] / 255.0)};
                double ki = cover(c.inside, distance_cpu(x, y, true)) * k;
                double ko = cover(c.outside, distance_cpu(x, y, false)) * k;
                double alpha = sa + ko * (1 - sa);
                testing::Rgba want{0, 0, 0, std::clamp(alpha, 0.0, 1.0)};
                for (int i = 0; i < 3; ++i) {
                    double mixed = rgb[i] + (col[i] - rgb[i]) * ki;
                    double straight =
                        (mixed * sa + col[i] * ko * (1 - sa)) / std::max(alpha, 0.00001);
                    want[i] = std::clamp(straight, 0.0, 1.0) * want[3];
                }
                // Distances are stored to a 255th of a pixel: at a band's soft edge near black
                // that moves a pixel by up to four sRGB steps.
                testing::expect_srgb_pixel(*read, x, y, want, 4);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
