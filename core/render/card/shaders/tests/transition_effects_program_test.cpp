#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_effects_program.h"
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

// The program's hash, in single precision as the card computes it.
double hash(double x, double y) {
    const float h = std::sin(float(x) * 12.9898f + float(y) * 78.233f) * 43758.5453f;
    return h - std::floor(h);
}

Rgba over(const Rgba& top, const Rgba& under) {
    Rgba out{};
    for (int k = 0; k < 4; ++k) {
        out[k] = top[k] + under[k] * (1 - top[3]);
    }
    return out;
}

Rgba scaled(Rgba c, double k, bool alpha_too) {
    for (int i = 0; i < (alpha_too ? 4 : 3); ++i) {
        c[i] *= k;
    }
    return c;
}

struct Vec3 {
    double x, y, z;
};

Vec3 rotate_y(Vec3 v, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The CPU version of every kind.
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
    const double bell = std::sin(3.14159265 * t);
    const double res_x = fx.c[2];
    const double res_y = fx.c[3];
    auto turned = [&](double x, double y, double a) {
        // Back to texture coordinates after turning (x, y) by a.
        const double c = std::cos(a);
        const double s = std::sin(a);
        return std::array<double, 2>{(x * c - y * s) / aspect + 0.5, x * s + y * c + 0.5};
    };
    auto both_at = [&](double at_u, double at_v, double share) {
        return mix(read(picture_a, at_u, at_v), read(picture_b, at_u, at_v), share);
    };
    switch (kind) {
        case 0: {
            double s = 1 + 4 * amount * t;
            return mix(read(picture_a, 0.5 + (u - 0.5) / s, 0.5 + (v - 0.5) / s),
                       read(picture_b, u, v), t);
        }
        case 1: {
            double k = std::max(1 - t * (0.5 + 0.5 * amount), 0.001);
            Rgba zoomed = read(picture_a, 0.5 + (u - 0.5) / k, 0.5 + (v - 0.5) / k);
            return over(scaled(zoomed, 1 - t, true), read(picture_b, u, v));
        }
        case 2:
        case 3: {
            Rgba sum_a{};
            Rgba sum_b{};
            for (int k = 0; k < 16; ++k) {
                std::array<double, 2> at;
                if (kind == 2) {
                    double radius = std::sqrt((k + 0.5) / 16) * 0.04 * amount * bell;
                    double a = 2.39996 * k;
                    at = {std::clamp(u + std::cos(a) * radius / aspect, 0.0, 1.0),
                          std::clamp(v + std::sin(a) * radius, 0.0, 1.0)};
                } else {
                    at = turned(px, py, (k / 15.0 - 0.5) * 1.2 * amount * bell);
                }
                Rgba a = read(picture_a, at[0], at[1]);
                Rgba b = read(picture_b, at[0], at[1]);
                for (int i = 0; i < 4; ++i) {
                    sum_a[i] += a[i] / 16;
                    sum_b[i] += b[i] / 16;
                }
            }
            return mix(sum_a, sum_b, t);
        }
        case 4: {
            double block = std::max(1.0, 120 * amount * bell);
            double e = std::clamp((t - 0.45) / 0.1, 0.0, 1.0);
            return both_at((std::floor(u * res_x / block) + 0.5) * block / res_x,
                           (std::floor(v * res_y / block) + 0.5) * block / res_y,
                           e * e * (3 - 2 * e));
        }
        case 5: {
            double r = std::hypot(aspect, 1.0) / 2;
            double f = std::clamp(1 - std::hypot(px, py) / r, 0.0, 1.0);
            auto at = turned(px, py, 10 * amount * bell * f * f);
            return both_at(at[0], at[1], t);
        }
        case 6: {
            double w = std::sin(45 * std::hypot(px, py) - 25 * t) * 0.035 * amount * bell;
            double nx = px + 0.00001;
            double ny = py + 0.00001;
            double n = std::hypot(nx, ny);
            return both_at(u + nx / n / aspect * w, v + ny / n * w, t);
        }
        case 7: {
            double seed = std::floor(24 * fx.c[1]);
            double row = std::floor(28 * v);
            double n = hash(row, seed);
            double dx = n > 0.55 ? (n - 0.5) * 0.25 * amount * bell : 0;
            double split = 0.025 * amount * bell;
            auto picture = hash(row, seed + 7) < t ? picture_b : picture_a;
            Rgba m = read(picture, u + dx, v);
            return {read(picture, u + dx + split, v)[0], m[1], read(picture, u + dx - split, v)[2],
                    m[3]};
        }
        case 8: {
            double grain = 1 + 15 * amount;
            double l = hash(std::floor(u * res_x / grain), std::floor(v * res_y / grain));
            return wiped(l, softness);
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
        case 15: {
            double n = std::hypot(aspect, 1.0);
            double nx = aspect / n;
            double ny = 1 / n;
            double x = u * aspect * nx + v * ny;
            double far = aspect * nx + ny;
            double r = 0.08 + 0.12 * amount;
            double line = (1 - t) * (far + 3.6 * r) - 3.6 * r;
            if (x < line) {
                return read(picture_a, u, v);
            }
            double back = x - line;
            Rgba b = read(picture_b, u, v);
            if (back < 1.6 * r) {
                Rgba page =
                    read(picture_a, (u * aspect - 2 * back * nx) / aspect, v - 2 * back * ny);
                return over(scaled(page, 0.55 + 0.35 * back / (1.6 * r), false), b);
            }
            double sh = std::clamp((back - 1.6 * r) / (2 * r), 0.0, 1.0);
            return scaled(b, 0.7 + 0.3 * sh, false);
        }
        case 16: {
            double theta = t * 3.14159265 / 2;
            double cam = 3.5 * aspect;
            Vec3 origin = rotate_y({0, 0, -cam - aspect}, -theta);
            Vec3 dir = rotate_y({(2 * u - 1) * aspect, 2 * v - 1, cam}, -theta);
            double best = 1e30;
            Rgba out{};
            if (std::abs(dir.z) > 1e-6) {
                double s = (-aspect - origin.z) / dir.z;
                Vec3 hit{origin.x + dir.x * s, origin.y + dir.y * s, origin.z + dir.z * s};
                if (s > 0 && std::abs(hit.x) <= aspect && std::abs(hit.y) <= 1) {
                    best = s;
                    out = scaled(read(picture_a, (hit.x / aspect + 1) / 2, (hit.y + 1) / 2),
                                 0.55 + 0.45 * std::cos(theta), false);
                }
            }
            if (std::abs(dir.x) > 1e-6) {
                double s = (aspect - origin.x) / dir.x;
                Vec3 hit{origin.x + dir.x * s, origin.y + dir.y * s, origin.z + dir.z * s};
                if (s > 0 && s < best && std::abs(hit.z) <= aspect && std::abs(hit.y) <= 1) {
                    out = scaled(read(picture_b, (hit.z / aspect + 1) / 2, (hit.y + 1) / 2),
                                 0.55 + 0.45 * std::sin(theta), false);
                }
            }
            return out;
        }
        case 17: {
            double angle = t * 3.14159265;
            double distance = 4 * aspect;
            Vec3 origin = rotate_y({0, 0, -distance}, -angle);
            Vec3 dir = rotate_y({(2 * u - 1) * aspect, 2 * v - 1, distance}, -angle);
            if (std::abs(dir.z) < 1e-6) {
                return {};
            }
            double s = -origin.z / dir.z;
            double hx = origin.x + dir.x * s;
            double hy = origin.y + dir.y * s;
            if (s <= 0 || std::abs(hx) > aspect || std::abs(hy) > 1) {
                return {};
            }
            double shade = 0.65 + 0.35 * std::abs(std::cos(angle));
            Rgba face = origin.z < 0 ? read(picture_a, (hx / aspect + 1) / 2, (hy + 1) / 2)
                                     : read(picture_b, (-hx / aspect + 1) / 2, (hy + 1) / 2);
            return scaled(face, shade, false);
        }
        case 19: {
            double ax = -dy;
            double ay = dx;
            double reach_across = (std::abs(ax) * aspect + std::abs(ay)) / 2;
            double bar = std::floor(((px * ax + py * ay) / reach_across + 1) / 2 * count);
            double tb = std::clamp((t - bar / count / 2) / 0.5, 0.0, 1.0);
            bool odd = bar - 2 * std::floor(bar / 2) > 0.5;
            double l = ((px * dx + py * dy) / reach + 1) / 2;
            if (odd) {
                l = 1 - l;
            }
            if (l < tb) {
                double shift = (1 - tb) * 2 * reach * (odd ? -1 : 1);
                return read(picture_b, u + dx * shift / aspect, v + dy * shift);
            }
            return read(picture_a, u, v);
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
    // Kind 8's grain of 10 pixels covers the whole picture: one hash, of (0, 0), for every pixel.
    // (Finer grains hash larger numbers, whose sine the card computes too coarsely to follow.)
    for (int kind : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}) {
        for (float t : {0.3f, 0.55f}) {
            cases.push_back(
                {"kind " + std::to_string(kind) + " at " + std::to_string(t), effect(kind, t)});
        }
    }
    // Blocks smaller than the tiny pictures, so that they show.
    for (float t : {0.3f, 0.5f}) {
        TransitionEffect pixelate = effect(4, t);
        pixelate.a[2] = 0.02f;
        cases.push_back({"pixelate at " + std::to_string(t), pixelate});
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
    TransitionEffect past_last = effect(27, 0.4f);
    cases.push_back({"a kind past the last is the colour shift", past_last});
    TransitionEffect fraction = effect(3, 0.4f);
    fraction.a[0] = 3.7f;
    cases.push_back({"the kind is the integer part", fraction});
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
