#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/filter_program.h"
#include "render/card/shaders/full_screen_pass.h"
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

// Every pixel's distance to the picture's edge, outside (0) and inside (1), across then down.
void store_distances(gpu::Device& device, const Passes& passes,
                     std::array<std::optional<Target>, 2>& distances) {
    WGPUBindGroup picture = passes.picture_group.get();
    for (bool inside : {false, true}) {
        auto across = pass(device, passes, picture, picture, picture, params(18, inside));
        ASSERT_TRUE(across.has_value()) << across.error().message;
        auto down = pass(device, passes, across->group.get(), picture, picture, params(19, inside));
        ASSERT_TRUE(down.has_value()) << down.error().message;
        distances[inside].emplace(std::move(*down));
    }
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
    ASSERT_NO_FATAL_FAILURE(store_distances(device, *passes, distances));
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

using V3 = std::array<double, 3>;

V3 mix3(const V3& a, const V3& b, double t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

testing::Rgba shape_at(double u, double v) {
    return testing::sample_bilinear(shape, width, height, u, v);
}

// The neon shape at pixel (x, y) from the CPU's own distances.
testing::Rgba neon_cpu(const FilterParams& p, int x, int y) {
    using testing::smoothstep;
    double u = (x + 0.5) / width;
    double v = (y + 0.5) / height;
    testing::Rgba s = shape_at(u, v);
    auto lin3 = [](double r, double g, double b) {
        return V3{testing::srgb_decode(r), testing::srgb_decode(g), testing::srgb_decode(b)};
    };
    auto base_colour = [&]() -> V3 {
        int kind = static_cast<int>(std::lround(p.b[3]));
        if (kind == 0) {
            return {s[0], s[1], s[2]};
        }
        if (kind == 1) {
            return lin3(p.c[0], p.c[1], p.c[2]);
        }
        double span = std::max(std::abs(p.m1[0]) + std::abs(p.m1[1]), 0.0001f) / 2.0;
        double t =
            std::clamp(((u - 0.5) * p.m1[0] + (v - 0.5) * p.m1[1]) / span / 2 + 0.5, 0.0, 1.0);
        return mix3(lin3(p.c[0], p.c[1], p.c[2]), lin3(p.m0[0], p.m0[1], p.m0[2]), t);
    };
    double half = std::max(p.b[1] / 2.0, 0.5);
    if (p.b[0] < 0.5) {
        if (s[3] <= 0) {
            return {0, 0, 0, 0};
        }
        double depth = std::max(distance_cpu(x, y, true), 0.0);
        double tx = 1 - std::clamp(depth / half, 0.0, 1.0);
        double hot = std::clamp(double(p.b[2]), 0.0, 1.0) * std::exp(-5 * tx * tx);
        double rim = 1 - 0.28 * smoothstep(0.62, 1, tx);
        V3 c = mix3(base_colour(), {1, 1, 1}, hot);
        return {c[0] * rim * s[3], c[1] * rim * s[3], c[2] * rim * s[3], s[3]};
    }
    auto signed_distance = [&](int qx, int qy) {
        qx = std::clamp(qx, 0, width - 1);
        qy = std::clamp(qy, 0, height - 1);
        return shape(qx, qy)[3] / 255.0 >= 0.5 ? -distance_cpu(qx, qy, true)
                                               : distance_cpu(qx, qy, false);
    };
    double sd = signed_distance(x, y);
    double t = std::max(double(p.d[1]), 1.0);
    double h = t / 2;
    double cover = std::clamp(h + 0.5 - std::abs(sd), 0.0, 1.0);
    double reach = std::max(half - h, 1.0);
    double uu = std::max(std::abs(sd) - h, 0.0);
    double vv = std::clamp(uu / std::max(reach, 0.000001), 0.0, 1.0);
    double halo = 0.62 * std::exp(-uu / std::max(0.75 * t, 0.000001)) * (1 - vv);
    double spill = 0.5 * (1 - vv) * (1 - vv) * std::exp(-1.4 * vv);
    double la = std::clamp(halo + spill, 0.0, 1.0) * (1 - cover);
    if (cover <= 0 && la <= 0.002) {
        return {0, 0, 0, 0};
    }
    V3 base = base_colour();
    if (std::lround(p.b[3]) == 0 && s[3] < 0.5) {
        V3 sum{};
        double alpha = 0;
        double d = std::max(sd, 0.0);
        for (int k = 0; k < 12; ++k) {
            double angle = k * 0.5235988;
            for (int i = 0; i < 3; ++i) {
                double r = d + 0.75 + i;
                testing::Rgba q = shape_at(std::clamp(u + std::cos(angle) * r / width, 0.0, 1.0),
                                           std::clamp(v + std::sin(angle) * r / height, 0.0, 1.0));
                for (int c = 0; c < 3; ++c) {
                    sum[c] += q[c] * q[3];
                }
                alpha += q[3];
            }
        }
        base = alpha <= 0.0001 ? V3{1, 1, 1} : V3{sum[0] / alpha, sum[1] / alpha, sum[2] / alpha};
    }
    double facing = 0;
    if (sd > 0) {
        double gx = signed_distance(x + 1, y) - sd;
        double gy = signed_distance(x, y + 1) - sd;
        double len = std::max(std::hypot(gx, gy), 0.000001);
        facing = std::clamp((gx * -0.6 + gy * -0.8) / len, 0.0, 1.0);
    }
    double gxp = std::min(std::abs(sd) / h, 1.0);
    double hot = std::clamp(double(p.b[2]), 0.0, 1.0) * (1 - smoothstep(0.28, 0.46, gxp));
    V3 glass = mix3(base, mix3(base, {1, 1, 1}, 0.9), hot);
    double dim = 1 - 0.3 * smoothstep(0.74, 0.98, gxp);
    double glint = smoothstep(0.66, 0.82, gxp) * (1 - smoothstep(0.86, 1, gxp));
    const V3 blue{0.62, 0.78, 1.0};
    double a = std::clamp(cover + la, 0.0, 1.0);
    testing::Rgba out{0, 0, 0, a};
    for (int c = 0; c < 3; ++c) {
        double g = glass[c] * dim + blue[c] * 0.22 * glint * facing;
        double lc = ((base[c] + (1 - base[c]) * 0.12) * halo + base[c] * spill) /
                    std::max(halo + spill, 0.000001);
        out[c] = std::clamp((g * cover + lc * la) / std::max(cover + la, 0.00001), 0.0, 1.0) * a;
    }
    return out;
}

TEST(OutlineDistances, NeonShapesGlowAtTheStoredDistances) {
    gpu::Device& device = gpu::testing::shared_device();
    auto passes = prepare(device);
    ASSERT_TRUE(passes.has_value()) << passes.error().message;
    WGPUBindGroup picture = passes->picture_group.get();
    std::array<std::optional<Target>, 2> distances;
    ASSERT_NO_FATAL_FAILURE(store_distances(device, *passes, distances));
    struct Case {
        std::string name;
        std::array<float, 4> b;
        float thickness;
    };
    for (const Case& c : {Case{"filled, own colour", {0, 4, 0.7f, 0}, 1},
                          Case{"outline in a colour", {1, 6, 0.5f, 1}, 2},
                          Case{"outline in its own colour", {1, 6, 0.3f, 0}, 1.5f},
                          Case{"filled gradient", {0, 3, 0.2f, 2}, 1}}) {
        SCOPED_TRACE(c.name);
        FilterParams p;
        p.a = {40, 0, 1.0f / width, 1.0f / height};
        p.b = c.b;
        p.c = {0.2f, 0.9f, 1.0f, 0};
        p.d = {0, c.thickness, 0, 0};
        p.m0 = {1.0f, 0.2f, 0.6f, 0};
        p.m1 = {1, 0.5f, 0, 0};
        auto drawn =
            pass(device, *passes, picture, distances[0]->group.get(), distances[1]->group.get(), p);
        ASSERT_TRUE(drawn.has_value()) << drawn.error().message;
        auto read = gpu::read_texture(device, drawn->texture.get());
        ASSERT_TRUE(read.has_value()) << read.error().message;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                testing::expect_srgb_pixel(*read, x, y, neon_cpu(p, x, y), 2);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
