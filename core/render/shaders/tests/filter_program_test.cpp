#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/shaders/filter_program.h"
#include "render/shaders/full_screen_pass.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::smoothstep;
using testing::srgb_decode;
using testing::srgb_encode;

constexpr uint32_t width = 8;
constexpr uint32_t height = 4;

using Pixel = std::array<uint8_t, 4>;
using V3 = std::array<double, 3>;

// Straight alpha: a green-screen column at x = 2, the rest a gradient, less opaque downward.
Pixel input(uint32_t x, uint32_t y) {
    if (x == 2) {
        return {30, 220, 40, 255};
    }
    return {static_cast<uint8_t>(40 + 28 * x), static_cast<uint8_t>(200 - 30 * y),
            static_cast<uint8_t>(90 + 15 * x), static_cast<uint8_t>(255 - 40 * y)};
}
// The second picture: its alpha grows to the right.
Pixel second(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(200 - 20 * y), 100, 50, static_cast<uint8_t>(30 * x)};
}

double luma(const V3& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
V3 lin(const V3& c) {
    return {c[0] <= 0.04045 ? c[0] / 12.92 : std::pow((std::max(c[0], 0.0) + 0.055) / 1.055, 2.4),
            c[1] <= 0.04045 ? c[1] / 12.92 : std::pow((std::max(c[1], 0.0) + 0.055) / 1.055, 2.4),
            c[2] <= 0.04045 ? c[2] / 12.92 : std::pow((std::max(c[2], 0.0) + 0.055) / 1.055, 2.4)};
}
V3 nonlinear(const V3& c) {
    return {srgb_encode(c[0]), srgb_encode(c[1]), srgb_encode(c[2])};
}
V3 rgb_of(const Rgba& c) {
    return {c[0], c[1], c[2]};
}

struct Cpu {
    const FilterParams& p;

    Rgba straight(double u, double v) const {
        return testing::sample_bilinear(input, width, height, u, v);
    }
    Rgba premultiplied(double u, double v) const {
        Rgba s = straight(u, v);
        return {s[0] * s[3], s[1] * s[3], s[2] * s[3], s[3]};
    }
    static Rgba unpremultiply(const Rgba& c) {
        if (c[3] <= 0) {
            return {0, 0, 0, c[3]};
        }
        return {c[0] / c[3], c[1] / c[3], c[2] / c[3], c[3]};
    }
    double chroma_distance(double u, double v) const {
        V3 s = nonlinear(rgb_of(straight(u, v)));
        double cb = -0.100644 * s[0] - 0.338572 * s[1] + 0.439216 * s[2] + 0.501961;
        double cr = 0.439216 * s[0] - 0.398942 * s[1] - 0.040274 * s[2] + 0.501961;
        return std::hypot(p.b[0] - cb, p.b[1] - cr);
    }

    Rgba mode(double u, double v) const {
        int mode = static_cast<int>(std::lround(p.a[0]));
        Rgba s = straight(u, v);
        V3 rgb = rgb_of(s);
        switch (mode) {
            case 0: {
                double px = p.a[2];
                double py = p.a[3];
                double d = (2 * (chroma_distance(u - px, v - py / 2) +
                                 chroma_distance(u + px, v + py / 2) +
                                 chroma_distance(u - px / 2, v + py) +
                                 chroma_distance(u + px / 2, v - py)) +
                            chroma_distance(u, v)) /
                           9;
                double base = d - p.b[2];
                double full = std::pow(std::clamp(base / p.b[3], 0.0, 1.0), 1.5);
                double spill = std::pow(std::clamp(base / p.c[0], 0.0, 1.0), 1.5);
                Rgba out{};
                for (int k = 0; k < 3; ++k) {
                    double c = luma(rgb) + (rgb[k] - luma(rgb)) * spill;
                    out[k] = std::pow(std::max(c, 0.0), double(p.d[0])) * p.c[2] + p.c[3];
                }
                out[3] = s[3] * p.c[1] * full;
                return out;
            }
            case 1: {
                Rgba out{};
                for (int k = 0; k < 4; ++k) {
                    double r = std::pow(std::max(rgb[0], 0.0), double(p.d[0]));
                    double g = std::pow(std::max(rgb[1], 0.0), double(p.d[0]));
                    double b = std::pow(std::max(rgb[2], 0.0), double(p.d[0]));
                    out[k] = r * p.m0[k] + g * p.m1[k] + b * p.m2[k] + s[3] * p.m3[k];
                }
                return out;
            }
            case 2: {
                int look = static_cast<int>(std::lround(p.b[0]));
                double amount = p.b[1];
                double y = luma(rgb);
                V3 c1 = lin({p.c[0], p.c[1], p.c[2]});
                V3 out = rgb;
                double a = s[3];
                switch (look) {
                    case 0:
                        out = {y, y, y};
                        break;
                    case 1: {
                        V3 sepia = lin({1, 0.89, 0.71});
                        out = {sepia[0] * y * 1.1, sepia[1] * y * 1.1, sepia[2] * y * 1.1};
                        break;
                    }
                    case 3:
                        out = {c1[0] * y * 1.6, c1[1] * y * 1.6, c1[2] * y * 1.6};
                        break;
                    case 4: {
                        V3 e = nonlinear(rgb);
                        out = lin({1 - e[0], 1 - e[1], 1 - e[2]});
                        break;
                    }
                    case 6: {
                        double levels = std::max(double(p.b[3]), 2.0);
                        V3 e = nonlinear(rgb);
                        for (double& ch : e) {
                            ch = std::floor(ch * levels + 0.5) / levels;
                        }
                        out = lin(e);
                        break;
                    }
                    case 13: {
                        double d = std::hypot(u - 0.5, v - 0.5) * 1.41421;
                        for (double& ch : out) {
                            ch *= 1 - 0.85 * smoothstep(0.35, 1, d);
                        }
                        break;
                    }
                    default:
                        break;  // the moving looks, asked here only at amount 0
                }
                return {rgb[0] + (out[0] - rgb[0]) * amount, rgb[1] + (out[1] - rgb[1]) * amount,
                        rgb[2] + (out[2] - rgb[2]) * amount, s[3] + (a - s[3]) * amount};
            }
            case 4: {
                Rgba sum = premultiplied(u, v);
                double total = 1;
                for (int k = 1; k <= static_cast<int>(p.b[3]); ++k) {
                    double w = p.c[0] > 0.5 ? std::clamp(p.b[2] - k + 1.0, 0.0, 1.0)
                                            : std::exp(-double(k * k) / (2.0 * p.b[2] * p.b[2]));
                    Rgba ahead = premultiplied(u + k * p.b[0], v + k * p.b[1]);
                    Rgba behind = premultiplied(u - k * p.b[0], v - k * p.b[1]);
                    for (int i = 0; i < 4; ++i) {
                        sum[i] += w * (ahead[i] + behind[i]);
                    }
                    total += 2 * w;
                }
                for (double& ch : sum) {
                    ch /= total;
                }
                return unpremultiply(sum);
            }
            case 5: {
                double su = (u - p.b[0]) * p.b[2];
                double sv = (v - p.b[1]) * p.b[3];
                if (su < 0 || su > 1 || sv < 0 || sv > 1) {
                    return {0, 0, 0, 0};
                }
                return straight(su, sv);
            }
            case 11:
                return {rgb[0], rgb[1], rgb[2], s[3]};  // asked only with an identity grade
            case 13:
                return s;  // asked only at t = 1
            case 14: {
                double l = luma(rgb);
                V3 out{};
                for (int k = 0; k < 3; ++k) {
                    out[k] = rgb[k] + (p.b[k] * (l + p.c[1]) - rgb[k]) * p.b[3];
                }
                double top = std::max({out[0], out[1], out[2]});
                if (top > 1) {
                    for (double& ch : out) {
                        ch /= top;
                    }
                }
                if (luma(out) > p.c[0]) {
                    double scale = p.c[0] / luma(out);
                    for (double& ch : out) {
                        ch *= scale;
                    }
                }
                return {out[0], out[1], out[2], s[3]};
            }
            case 21:
                return {1, 1, 1, 1 - s[3]};
            default: {
                double au = std::clamp(u - p.b[0], 0.0, 1.0);
                double av = std::clamp(v - p.b[1], 0.0, 1.0);
                double k = std::clamp(
                    testing::sample_bilinear(second, width, height, au, av)[3] * p.c[3], 0.0, 1.0);
                V3 col = lin({p.c[0], p.c[1], p.c[2]});
                return {rgb[0] + (col[0] - rgb[0]) * k, rgb[1] + (col[1] - rgb[1]) * k,
                        rgb[2] + (col[2] - rgb[2]) * k, s[3]};
            }
        }
    }

    // Premultiplied, colour and alpha clamped.
    Rgba out(double u, double v) const {
        Rgba c = mode(u, v);
        double a = std::clamp(c[3], 0.0, 1.0);
        return {std::clamp(c[0], 0.0, 1.0) * a, std::clamp(c[1], 0.0, 1.0) * a,
                std::clamp(c[2], 0.0, 1.0) * a, a};
    }
};

FilterParams params(int mode) {
    FilterParams p;
    p.a = {float(mode), 0, 1.0f / width, 1.0f / height};
    return p;
}

struct Drawing {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    testing::TestPicture picture, other;
    gpu::Owned<WGPUBindGroup> group, other_group;
};

Result<Drawing> prepare(gpu::Device& device) {
    testing::Fixed& fixed = testing::fixed();
    Drawing d;
    d.module = TRY(gpu::compile_wgsl(device, "filters", filter_wgsl())).module;
    WGPUBindGroupLayout tex = fixed.texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, fixed.uniform_layout.get(), tex, tex};
    d.layout = TRY(create_pipeline_layout(device, "filters", groups));
    d.pipeline = TRY(create_full_screen_pipeline(
        device,
        {"filters", d.module.get(), "fs", d.layout.get(), WGPUTextureFormat_RGBA8UnormSrgb, {}}));
    d.picture = TRY(testing::upload_picture(device, width, height, input));
    d.other = TRY(testing::upload_picture(device, width, height, second));
    d.group = TRY(create_texture_group(device, tex, d.picture.view.get(), fixed.sampler.get()));
    d.other_group = TRY(create_texture_group(device, tex, d.other.view.get(), fixed.sampler.get()));
    return d;
}

Result<gpu::Picture> draw(gpu::Device& device, const Drawing& d, const FilterParams& p) {
    auto uniforms = TRY(testing::uniform_buffer(device, p));
    auto group =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    WGPUBindGroup bound[] = {d.group.get(), group.get(), d.other_group.get(), d.other_group.get()};
    TRY(draw_full_screen(device, d.pipeline.get(), bound, target.get()));
    return gpu::read_texture(device, target.get());
}

std::vector<std::pair<std::string, FilterParams>> cases() {
    std::vector<std::pair<std::string, FilterParams>> rows;
    FilterParams key = params(0);
    key.b = {0.2f, 0.25f, 0.1f, 0.15f};  // a green key
    key.c = {0.2f, 0.9f, 1.1f, 0.02f};
    key.d = {0.9f, 0, 0, 0};
    rows.emplace_back("chroma key", key);
    FilterParams matrix = params(1);
    matrix.d = {1.2f, 0, 0, 0};
    matrix.m0 = {0.9f, 0.1f, 0.0f, 0};
    matrix.m1 = {0.05f, 0.8f, 0.1f, 0};
    matrix.m2 = {0.0f, 0.2f, 0.7f, 0};
    matrix.m3 = {0.02f, 0.0f, 0.05f, 0.9f};
    rows.emplace_back("colour correction", matrix);
    for (int look : {0, 1, 3, 4, 6, 13}) {
        FilterParams fx = params(2);
        fx.b = {float(look), 0.7f, 1.5f, 4};
        fx.c = {0.9f, 0.3f, 0.5f, 0};
        rows.emplace_back("effect look " + std::to_string(look), fx);
    }
    for (int look : {7, 8, 12, 17, 18}) {
        FilterParams fx = params(2);
        fx.b = {float(look), 0, 1.5f, 4};
        rows.emplace_back("moving look " + std::to_string(look) + " at amount 0", fx);
    }
    FilterParams box = params(4);
    box.b = {1.0f / width, 0, 2.5f, 3};
    box.c = {1, 0, 0, 0};
    rows.emplace_back("box blur: taps 1 and 2 full, 3 half", box);
    FilterParams gauss = params(4);
    gauss.b = {0, 1.0f / height, 1.2f, 2};
    rows.emplace_back("gaussian blur down", gauss);
    FilterParams none = params(4);
    none.b = {1.0f / width, 0, 1, 0};
    rows.emplace_back("blur with no taps", none);
    FilterParams pad = params(5);
    pad.b = {0.25f, 0.25f, 2, 2};
    rows.emplace_back("padded copy", pad);
    FilterParams grade = params(11);
    grade.b = {1, 1, 1, 1};
    grade.c = {1, 1, 1, 1};
    grade.d = {1, 0, 0, 0};
    grade.m0 = {1, 1, 1, 2};
    grade.m1 = {1, 1, 1, 0};
    grade.m2 = {1, 1, 1, 1};
    grade.m3 = {0, 1, 1, 1};
    rows.emplace_back("identity colour grade", grade);
    FilterParams developed = params(13);
    developed.b = {1, 0.8f, 0.4f, 0};
    rows.emplace_back("develop at 1", developed);
    FilterParams lit = params(13);
    lit.b = {1, 0, 0, 1};
    rows.emplace_back("light up at 1", lit);
    FilterParams ambient = params(14);
    ambient.b = {1.2f, 0.9f, 0.6f, 0.5f};
    ambient.c = {0.5f, 0.1f, 0, 0};
    rows.emplace_back("ambient match", ambient);
    rows.emplace_back("uncovered", params(21));
    FilterParams halo = params(25);
    halo.b = {0.125f, 0, 0, 0};
    halo.c = {0.2f, 0.6f, 1.0f, 0.8f};
    rows.emplace_back("inner halo for an unlisted mode", halo);
    return rows;
}

TEST(FilterProgram, EachModeFollowsItsFormula) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    for (const auto& [name, p] : cases()) {
        SCOPED_TRACE(name);
        auto picture = draw(device, *drawing, p);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                testing::expect_srgb_pixel(*picture, x, y,
                                           Cpu{p}.out((x + 0.5) / width, (y + 0.5) / height), 1);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
