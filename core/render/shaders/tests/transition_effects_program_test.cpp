#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/shaders/full_screen_pass.h"
#include "render/shaders/transition_effects_program.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::srgb_encode;

constexpr uint32_t width = 8;
constexpr uint32_t height = 4;
constexpr double tau = 6.2831853;

using Pixel = std::array<uint8_t, 4>;

Pixel picture_a(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(220 - 25 * x), static_cast<uint8_t>(30 + 50 * y), 70, 255};
}
Pixel picture_b(uint32_t x, uint32_t y) {
    return {40, static_cast<uint8_t>(90 + 20 * x), static_cast<uint8_t>(250 - 45 * y), 255};
}

Rgba read(Pixel (*picture)(uint32_t, uint32_t), double u, double v) {
    if (u < 0 || u > 1 || v < 0 || v > 1) {
        return {0, 0, 0, 0};
    }
    return testing::sample_bilinear(picture, width, height, u, v);
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    Rgba out{};
    for (int k = 0; k < 4; ++k) {
        out[k] = a[k] + (b[k] - a[k]) * t;
    }
    return out;
}

TransitionEffect effect(int kind, float t) {
    TransitionEffect fx;
    fx.a = {float(kind), t, 0.6f, 0.2f};
    fx.b = {0.4f, 3, 0, 2};
    fx.c = {0, 0.37f, float(width), float(height)};
    return fx;
}

// The CPU version of the kinds whose rule is a plain formula of the position.
Rgba cpu(const TransitionEffect& fx, double u, double v) {
    int kind = static_cast<int>(fx.a[0]);
    double t = std::clamp(double(fx.a[1]), 0.0, 1.0);
    double amount = fx.a[2];
    double softness = fx.a[3];
    double angle = fx.b[0];
    double count = std::max(double(fx.b[1]), 1.0);
    double aspect = fx.b[3];
    double px = (u - 0.5) * aspect;
    double py = v - 0.5;
    double dx = std::cos(angle);
    double dy = std::sin(angle);
    double reach = (std::abs(dx) * aspect + std::abs(dy)) / 2;
    auto wiped = [&](double l, double soft) {
        double s = std::max(soft, 0.0001);
        double share = std::clamp((t * (1 + s) - l) / s, 0.0, 1.0);
        return mix(read(picture_a, u, v), read(picture_b, u, v), share);
    };
    switch (kind) {
        case 0: {
            double s = 1 + 4 * amount * t;
            return mix(read(picture_a, 0.5 + (u - 0.5) / s, 0.5 + (v - 0.5) / s),
                       read(picture_b, u, v), t);
        }
        case 9:
            return wiped((((px * dx + py * dy) / reach) + 1) / 2, softness);
        case 10: {
            double l = (std::atan2(px, -py) - angle) / tau + 1;
            return wiped(l - std::floor(l), softness);
        }
        case 11: {
            auto size = [&](double x, double y) {
                return fx.b[2] == 1 ? std::abs(x) + std::abs(y) : std::hypot(x, y);
            };
            return wiped(size(px, py) / size(aspect / 2, 0.5), softness);
        }
        case 12:
            return wiped(std::abs(px * dx + py * dy) / reach, softness);
        case 13: {
            double l = ((px * dx + py * dy) / reach + 1) / 2 * count;
            return wiped(l - std::floor(l), softness);
        }
        case 14: {
            double gx = u * count;
            double gy = v * count / aspect;
            double cells = std::floor(gx) + std::floor(gy);
            double parity = cells - 2 * std::floor(cells / 2);
            return wiped(parity / 2 + (gx - std::floor(gx)) / 2, softness / 2);
        }
        case 18: {
            Rgba a = read(picture_a, u, v);
            Rgba b = read(picture_b, u, v);
            double l = 0.2126 * srgb_encode(a[0]) + 0.7152 * srgb_encode(a[1]) +
                       0.0722 * srgb_encode(a[2]);
            double band = 0.06 + 0.3 * softness;
            double time = t * (1 + band);
            if (l <= time - band) {
                return b;
            }
            if (l >= time) {
                return a;
            }
            double k = (time - l) / band;
            double g = 0.6 + 0.4 * amount;
            Rgba glow{g, 0.42 * g, 0.06 * g, g};
            return k < 0.5 ? mix(a, glow, 2 * k) : mix(glow, b, 2 * k - 1);
        }
        default: {
            auto hue = [](Rgba c, double a) {
                const double k = 0.57735;
                double dot = k * (c[0] + c[1] + c[2]);
                std::array<double, 3> cross{k * (c[2] - c[1]), k * (c[0] - c[2]),
                                            k * (c[1] - c[0])};
                Rgba out = c;
                for (int i = 0; i < 3; ++i) {
                    out[i] = std::max(
                        c[i] * std::cos(a) + cross[i] * std::sin(a) + k * dot * (1 - std::cos(a)),
                        0.0);
                }
                return out;
            };
            double full = tau * (0.25 + 0.75 * amount);
            return mix(hue(read(picture_a, u, v), t * full),
                       hue(read(picture_b, u, v), (t - 1) * full), t);
        }
    }
}

struct Drawing {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    testing::TestPicture a, b, aux;
    gpu::Owned<WGPUBindGroup> group_a, group_b, group_aux;
};

Result<Drawing> prepare(gpu::Device& device) {
    testing::Fixed& fixed = testing::fixed();
    Drawing d;
    d.module = TRY(gpu::compile_wgsl(device, "effects", transition_effects_wgsl())).module;
    WGPUBindGroupLayout tex = fixed.texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, tex, tex, fixed.uniform_layout.get()};
    d.layout = TRY(create_pipeline_layout(device, "transitions", groups));
    d.pipeline = TRY(create_full_screen_pipeline(
        device,
        {"effects", d.module.get(), "fs", d.layout.get(), WGPUTextureFormat_RGBA8UnormSrgb, {}}));
    d.a = TRY(testing::upload_picture(device, width, height, picture_a));
    d.b = TRY(testing::upload_picture(device, width, height, picture_b));
    d.aux = TRY(testing::upload_picture(device, 1, 1, [](uint32_t, uint32_t) {
        return Pixel{0, 0, 0, 0};
    }));
    d.group_a = TRY(create_texture_group(device, tex, d.a.view.get(), fixed.sampler.get()));
    d.group_b = TRY(create_texture_group(device, tex, d.b.view.get(), fixed.sampler.get()));
    d.group_aux = TRY(create_texture_group(device, tex, d.aux.view.get(), fixed.sampler.get()));
    return d;
}

Result<gpu::Picture> draw(gpu::Device& device, const Drawing& d, const TransitionEffect& fx) {
    auto uniforms = TRY(testing::uniform_buffer(device, fx));
    auto params =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    WGPUBindGroup bound[] = {d.group_a.get(), d.group_b.get(), d.group_aux.get(), params.get()};
    TRY(draw_full_screen(device, d.pipeline.get(), bound, target.get()));
    return gpu::read_texture(device, target.get());
}

void expect_picture(const gpu::Picture& picture, Pixel (*want)(uint32_t, uint32_t)) {
    int wrong = 0;
    for (uint32_t y = 0; y < height && wrong < 3; ++y) {
        for (uint32_t x = 0; x < width && wrong < 3; ++x) {
            const uint8_t* got = picture.pixel(x, y);
            Pixel p = want(x, y);
            for (int k = 0; k < 4; ++k) {
                if (std::abs(got[k] - p[k]) > 1) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << " is "
                                  << int(got[k]) << ", expected " << int(p[k]);
                    break;
                }
            }
        }
    }
}

TEST(TransitionEffectsProgram, EveryKindShowsAAtTheStartAndBAtTheEnd) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    for (int kind = 0; kind < transition_effect_kinds; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto start = draw(device, *drawing, effect(kind, 0));
        ASSERT_TRUE(start.has_value()) << start.error().message;
        expect_picture(*start, picture_a);
        auto end = draw(device, *drawing, effect(kind, 1));
        ASSERT_TRUE(end.has_value()) << end.error().message;
        expect_picture(*end, picture_b);
    }
}

TEST(TransitionEffectsProgram, KindsMidwayFollowTheirFormulas) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    struct Case {
        std::string name;
        TransitionEffect fx;
        int tolerance = 1;
    };
    std::vector<Case> cases;
    for (int kind : {0, 9, 10, 11, 12, 13, 14, 20}) {
        for (float t : {0.3f, 0.55f}) {
            cases.push_back(
                {"kind " + std::to_string(kind) + " at " + std::to_string(t), effect(kind, t)});
        }
    }
    // The burning edge steepens A's luma by 2 / band: the sampler's sRGB decoding, good to
    // half a step, then moves a colour by up to 2 / band half-steps.
    for (float t : {0.3f, 0.55f}) {
        TransitionEffect burn = effect(18, t);
        burn.a[3] = 1;
        cases.push_back({"luma burn at " + std::to_string(t), burn, 2});
    }
    TransitionEffect diamond = effect(11, 0.5f);
    diamond.b[2] = 1;
    cases.push_back({"diamond iris", diamond});
    TransitionEffect hard = effect(9, 0.5f);
    hard.a[3] = 0;
    cases.push_back({"hard directional wipe", hard});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = draw(device, *drawing, c.fx);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                testing::expect_srgb_pixel(
                    *picture, x, y, cpu(c.fx, (x + 0.5) / width, (y + 0.5) / height), c.tolerance);
            }
        }
    }
}

}  // namespace
}  // namespace tandra::render
