#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/generated_looks_program.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::smoothstep;

constexpr double tau = 6.2831853;
constexpr double pi = 3.14159265;

double mixd(double a, double b, double t) {
    return a + (b - a) * t;
}

template <typename Record>
Result<gpu::Picture> draw_look(gpu::Device& device, std::string_view label, std::string_view code,
                               const Record& record, uint32_t width, uint32_t height) {
    auto module = TRY(gpu::compile_wgsl(device, label, code));
    WGPUBindGroupLayout groups[] = {testing::fixed().uniform_layout.get()};
    auto layout = TRY(create_pipeline_layout(device, label, groups));
    auto pipeline = TRY(create_full_screen_pipeline(
        device,
        {label, module.module.get(), "fs", layout.get(), WGPUTextureFormat_RGBA8UnormSrgb, {}}));
    auto uniforms = TRY(testing::uniform_buffer(device, record));
    auto params =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    WGPUBindGroup bound[] = {params.get()};
    TRY(draw_full_screen(device, pipeline.get(), bound, target.get()));
    return gpu::read_texture(device, target.get());
}

// Every pixel against the CPU version; reports the first few that differ.
template <typename Cpu>
void expect_every_pixel(const gpu::Picture& picture, const Cpu& cpu, int tolerance) {
    int wrong = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            Rgba want = cpu(x, y);
            const uint8_t* got = picture.pixel(x, y);
            bool same = std::abs(got[3] - testing::to_byte(want[3])) <= tolerance;
            for (int k = 0; k < 3; ++k) {
                same = same && std::abs(got[k] - testing::to_byte(testing::srgb_encode(want[k]))) <=
                                   tolerance;
            }
            if (!same) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got[0]) << ","
                              << int(got[1]) << "," << int(got[2]) << "," << int(got[3])
                              << ", expected " << testing::to_byte(testing::srgb_encode(want[0]))
                              << "," << testing::to_byte(testing::srgb_encode(want[1])) << ","
                              << testing::to_byte(testing::srgb_encode(want[2])) << ","
                              << testing::to_byte(want[3]);
                if (wrong >= 4) {
                    return;
                }
            }
        }
    }
}

// --- aurora ------------------------------------------------------------------------------------

Rgba aurora_cpu(const AuroraLook& au, uint32_t px, uint32_t py, uint32_t width, uint32_t height) {
    double u = (px + 0.5) / width;
    double v = (py + 0.5) / height;
    double aspect = au.head[1];
    double softness = au.head[2];
    double qx = u * aspect;
    double qy = v;
    double reach = std::max(double(au.look[0]), 0.0001);
    int span = static_cast<int>(au.look[2]);
    const double distances[4] = {qy, aspect - qx, 1 - qy, qx};
    const double alongs[4] = {u, v, u, v};
    const double inwards[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    double narrow = mixd(0.5, 1.3, softness);
    double sum[3] = {0, 0, 0};
    double weight = 0;
    double clear = 1;
    for (int e = 0; e < 4; ++e) {
        int first = static_cast<int>(au.edges[e][0]);
        int count = static_cast<int>(au.edges[e][1]);
        if (count <= 0 || distances[e] > 1.75 * reach) {
            continue;
        }
        double nx = inwards[e][0];
        double ny = inwards[e][1];
        double sx = -ny;
        double sy = nx;
        int at = std::clamp(static_cast<int>(std::floor(alongs[e] * count)), 0, count - 1);
        double rayed = std::abs(ny) * 0.12;
        for (int b = first + std::max(at - span, 0); b <= first + std::min(at + span, count - 1);
             ++b) {
            const auto& col = au.color[b];
            if (col[3] <= 0.002) {
                continue;
            }
            const auto& geo = au.geo[b];
            const auto& motion = au.motion[b];
            double half = geo[2];
            double rx = qx - geo[0];
            double ry = qy - geo[1];
            double h = std::max(rx * nx + ry * ny, 0.0) / motion[0];
            if (h >= 1.45) {
                continue;
            }
            double t = rx * sx + ry * sy + geo[3] + half * 0.55 * h * std::sin(3.1 * h + motion[1]);
            double w = half * narrow * (1 + 0.6 * h);
            if (std::abs(t) > 3.5 * w) {
                continue;
            }
            double across = std::exp(-0.5 * t * t / (w * w));
            double up = mixd(1 - smoothstep(0.1, 1, h), std::exp(-3.2 * h * h), softness) *
                        (1 - smoothstep(1, 1.45, h));
            double rays = 1 - rayed * (1 - std::sin(7 * t / half + motion[2]));
            double a = std::clamp(col[3] * au.look[1] * across * up * rays, 0.0, 1.0);
            for (int k = 0; k < 3; ++k) {
                sum[k] += col[k] * a;
            }
            weight += a;
            clear *= 1 - a;
        }
    }
    double alpha = 1 - clear;
    if (alpha <= 0.0005) {
        return {0, 0, 0, 0};
    }
    // The dither moves each stored value by at most half a step: the tolerance covers it.
    return {sum[0] / weight * alpha, sum[1] / weight * alpha, sum[2] / weight * alpha, alpha};
}

// The dither moves the sRGB colour and the alpha by up to half a step each way and then holds
// the colour under the alpha: every stored byte lies between those of the extreme dithers.
void expect_dithered_pixels(const gpu::Picture& picture, const AuroraLook& au) {
    int wrong = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            Rgba undithered = aurora_cpu(au, x, y, picture.width, picture.height);
            std::array<int, 4> low{255, 255, 255, 255};
            std::array<int, 4> high{0, 0, 0, 0};
            for (double r1 : {-0.5, 0.5}) {
                for (double r2 : {-0.5, 0.5}) {
                    std::array<int, 4> bytes{0, 0, 0, 0};
                    if (undithered[3] > 0) {
                        double alpha = std::clamp(undithered[3] + r2 / 255, 0.0, 1.0);
                        for (int k = 0; k < 3; ++k) {
                            double c = testing::srgb_decode(std::clamp(
                                testing::srgb_encode(undithered[k]) + r1 / 255, 0.0, 1.0));
                            bytes[k] =
                                testing::to_byte(testing::srgb_encode(std::clamp(c, 0.0, alpha)));
                        }
                        bytes[3] = testing::to_byte(alpha);
                    }
                    for (int k = 0; k < 4; ++k) {
                        low[k] = std::min(low[k], bytes[k]);
                        high[k] = std::max(high[k], bytes[k]);
                    }
                }
            }
            const uint8_t* got = picture.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                if (got[k] + 1 < low[k] || got[k] > high[k] + 1) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << " is "
                                  << int(got[k]) << ", expected " << low[k] << " to " << high[k];
                    break;
                }
            }
            if (wrong >= 4) {
                return;
            }
        }
    }
}

AuroraLook two_edges() {
    AuroraLook au;
    au.head = {0, 2, 0, 0};
    au.look = {0.8f, 0.9f, 1, 0};
    au.edges[2] = {0, 2, 0, 0};  // bottom: bands 0 and 1
    au.edges[3] = {2, 1, 0, 0};  // left: band 2
    au.color[0] = {0.1f, 0.8f, 0.4f, 0.9f};
    au.geo[0] = {0.5f, 1.0f, 0.3f, 0.0f};
    au.motion[0] = {0.6f, 0.4f, 1.0f, 0};
    au.color[1] = {0.6f, 0.1f, 0.9f, 0.7f};
    au.geo[1] = {1.5f, 1.0f, 0.25f, 0.05f};
    au.motion[1] = {0.8f, 1.3f, 2.0f, 0};
    au.color[2] = {0.9f, 0.5f, 0.1f, 0.8f};
    au.geo[2] = {0.0f, 0.5f, 0.2f, 0.0f};
    au.motion[2] = {0.5f, 0.0f, 0.0f, 0};
    return au;
}

TEST(AuroraProgram, BandsRiseFromTheirEdgesAsTheFormulaSays) {
    gpu::Device& device = gpu::testing::shared_device();
    AuroraLook soft = two_edges();
    soft.head[2] = 0.7f;
    AuroraLook none;
    none.head = {0, 2, 0.5f, 0};
    none.look = {1, 1, 2, 0};
    struct Case {
        std::string name;
        AuroraLook look;
    };
    for (const Case& c : {Case{"hard bands", two_edges()}, Case{"soft bands", soft},
                          Case{"no bands draws nothing", none}}) {
        SCOPED_TRACE(c.name);
        auto picture = draw_look(device, "aurora", aurora_wgsl(), c.look, 32, 16);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        expect_dithered_pixels(*picture, c.look);
    }
}

// --- visualizer --------------------------------------------------------------------------------

struct VisualizerCpu {
    const VisualizerLook& vis;
    uint32_t width, height;

    double level(int which, int i) const {
        if (i < 0 || i >= static_cast<int>(vis.head[2])) {
            return 0;
        }
        const auto& array = which == 1   ? vis.right
                            : which == 2 ? vis.caps
                            : which == 3 ? vis.caps_right
                                         : vis.left;
        return array[i / 4][i % 4];
    }
    double point(int which, int i) const {
        return level(which, std::clamp(i, 0, std::max(static_cast<int>(vis.head[2]) - 1, 0)));
    }
    Rgba paint(double cover, double u, double v) const {
        std::array<double, 4> colour{vis.color[0], vis.color[1], vis.color[2], vis.color[3]};
        int kind = static_cast<int>(std::lround(vis.fill[0]));
        if (kind != 0) {
            double dx = (u - 0.5) * vis.more[0];
            double dy = v - 0.5;
            double t = 0;
            if (kind == 1) {
                t = std::clamp((dx * vis.fill[1] + dy * vis.fill[2]) / vis.fill[3] / 2 + 0.5, 0.0,
                               1.0);
            } else if (kind == 2) {
                t = std::clamp(std::hypot(dx, dy) / vis.fill[3], 0.0, 1.0);
            } else {
                double a = std::atan2(dy, dx) - vis.more[2];
                t = (a - tau * std::floor(a / tau)) / tau;
            }
            t = std::clamp(t / std::max(double(vis.more[1]), 0.0001), 0.0, 1.0);
            double x = 63 * t;
            int i = static_cast<int>(std::floor(x));
            for (int k = 0; k < 4; ++k) {
                colour[k] = mixd(vis.table[i][k], vis.table[std::min(i + 1, 63)][k], x - i);
            }
        }
        double a = colour[3] * cover * vis.more[3];
        return {colour[0] * a, colour[1] * a, colour[2] * a, a};
    }
    Rgba operator()(uint32_t px, uint32_t py) const {
        double u = (px + 0.5) / width;
        double v = (py + 0.5) / height;
        double w = vis.head[0];
        double h = vis.head[1];
        double n = vis.head[2];
        double bar = vis.head[3];
        int kind = static_cast<int>(std::lround(vis.look[1]));
        bool stereo = vis.look[2] > 0.5;
        double x = u * w;
        double y = v * h;
        if (kind == 4) {
            double dx = x - w / 2;
            double dy = y - h / 2;
            double big = std::min(w, h) / 2;
            double foot = big * vis.shape[2];
            double full = std::max(big - foot, 1.0);
            double r = std::hypot(dx, dy);
            double a = std::atan2(dx, -dy) - vis.shape[3];
            a -= tau * std::floor(a / tau);
            double t = a / tau * n;
            double slot = tau / n;
            int which = 0;
            if (stereo) {
                slot = pi / n;
                if (a > pi) {
                    which = 1;
                    t = (tau - a) / pi * n;
                } else {
                    t = a / pi * n;
                }
            }
            int i = static_cast<int>(std::floor(t));
            double off = (t - std::floor(t) - 0.5) * slot;
            double along = r * std::cos(off) - foot;
            double across = std::abs(r * std::sin(off));
            if (std::cos(off) <= 0 || across > bar / 2) {
                return {0, 0, 0, 0};
            }
            bool covered = along >= 0 && along <= level(which, i) * full;
            double cap = level(which + 2, i) * full;
            if (cap > 0.5 && along >= cap && along <= cap + std::max(2.0, 0.12 * bar)) {
                covered = true;
            }
            return covered ? paint(1, u, 1 - std::clamp(along / full, 0.0, 1.0)) : Rgba{};
        }
        if (kind == 3) {
            double middle = h / 2;
            double amplitude = h / 2;
            int which = 0;
            if (stereo) {
                amplitude = h / 4;
                which = y >= h / 2 ? 1 : 0;
                middle = y >= h / 2 ? 3 * h / 4 : h / 4;
            }
            double spans = std::max(n - 1, 1.0);
            double at = x / std::max(w, 1.0) * spans;
            int i = static_cast<int>(std::floor(at));
            double a = point(which, i);
            double b = point(which, i + 1);
            double value = mixd(a, b, at - i);
            double half = vis.shape[1] / 2;
            double off = std::abs(y - middle);
            double cover = 0;
            if (vis.shape[0] > 0.5) {
                cover =
                    std::clamp(std::max(std::abs(value) * amplitude, half) - off + 0.5, 0.0, 1.0);
            } else {
                double slope = (b - a) * amplitude / std::max(w / spans, 0.0001);
                double distance =
                    std::abs(y - (middle - value * amplitude)) / std::sqrt(1 + slope * slope);
                cover = std::clamp(half - distance + 0.5, 0.0, 1.0);
            }
            return cover > 0
                       ? paint(cover, u, 1 - std::clamp(off / std::max(amplitude, 1.0), 0.0, 1.0))
                       : Rgba{};
        }
        double pitch = std::max(bar + vis.look[0], 1.0);
        double dist = h - y;
        double full = h;
        int which = 0;
        if (stereo || vis.shape[0] > 0.5) {
            full = h / 2;
            if (y < full) {
                dist = full - y;
            } else {
                dist = y - full;
                which = stereo ? 1 : 0;
            }
        }
        double vv = 1 - std::clamp(dist / std::max(full, 1.0), 0.0, 1.0);
        if (kind == 2) {
            double t = x / pitch - bar / (2 * pitch);
            int i = static_cast<int>(std::floor(t));
            double f = t - i;
            double lv = mixd(level(which, i), level(which, i + 1), f * f * (3 - 2 * f));
            double cover = std::clamp(lv * full - dist + 0.5, 0.0, 1.0);
            return cover > 0 ? paint(cover, u, vv) : Rgba{};
        }
        int i = static_cast<int>(std::floor(x / pitch));
        if (x - i * pitch >= bar) {
            return {0, 0, 0, 0};
        }
        double top = level(which, i) * full;
        bool covered = dist <= top;
        if (kind == 1) {
            double seg = std::max(double(vis.look[3]) + vis.look[0], 1.0);
            top = std::floor(top / seg) * seg;
            covered = dist <= top && dist - seg * std::floor(dist / seg) < vis.look[3];
        }
        double cap = level(which + 2, i) * full;
        if (cap > 0.5 && dist >= cap && dist <= cap + std::max(2.0, 0.12 * bar)) {
            covered = true;
        }
        return covered ? paint(1, u, vv) : Rgba{};
    }
};

VisualizerLook eight_bars(VisualizerShape shape, uint32_t width, uint32_t height) {
    VisualizerLook vis;
    vis.head = {float(width), float(height), 8, 3};
    vis.look = {1, float(static_cast<int>(shape)), 0, 2};
    vis.more = {2, 1, 0, 1};
    vis.color = {0.9f, 0.3f, 0.1f, 1.0f};
    vis.shape = {0, 2, 0.25f, 0};
    const float left[8] = {0.21f, 0.93f, 0.52f, 1.0f, 0.0f, 0.71f, 0.34f, 0.62f};
    for (int i = 0; i < 8; ++i) {
        vis.left[i / 4][i % 4] = left[i];
        vis.right[i / 4][i % 4] = left[7 - i];
        vis.caps[i / 4][i % 4] = std::min(left[i] + 0.15f, 1.0f);
        vis.caps_right[i / 4][i % 4] = std::min(left[7 - i] + 0.12f, 1.0f);
    }
    for (int i = 0; i < 64; ++i) {
        vis.table[i] = {i / 63.0f, 0.5f, 1 - i / 63.0f, 0.5f + i / 126.0f};
    }
    return vis;
}

TEST(VisualizerProgram, EachShapeAndFillDrawsAsTheFormulaSays) {
    gpu::Device& device = gpu::testing::shared_device();
    struct Case {
        std::string name;
        VisualizerLook vis;
        uint32_t width, height;
    };
    std::vector<Case> cases;
    auto add = [&](std::string name, VisualizerShape shape, uint32_t w, uint32_t h, auto change) {
        VisualizerLook vis = eight_bars(shape, w, h);
        change(vis);
        cases.push_back({std::move(name), vis, w, h});
    };
    auto same = [](VisualizerLook&) {};
    add("bars with caps", VisualizerShape::Bars, 32, 16, same);
    add("stereo bars", VisualizerShape::Bars, 32, 16, [](VisualizerLook& v) { v.look[2] = 1; });
    add("mirrored bars", VisualizerShape::Bars, 32, 16, [](VisualizerLook& v) { v.shape[0] = 1; });
    add("stepped bars", VisualizerShape::SteppedBars, 32, 16, same);
    add("curve", VisualizerShape::Curve, 32, 16, same);
    add("waveform line", VisualizerShape::Waveform, 32, 16, same);
    add("stereo waveform", VisualizerShape::Waveform, 32, 16,
        [](VisualizerLook& v) { v.look[2] = 1; });
    add("filled waveform", VisualizerShape::Waveform, 32, 16,
        [](VisualizerLook& v) { v.shape[0] = 1; });
    add("linear gradient", VisualizerShape::Bars, 32, 16, [](VisualizerLook& v) {
        v.fill = {1, 0.6f, -0.8f, 0.9f};
        v.more[3] = 0.8f;
    });
    add("radial gradient", VisualizerShape::Bars, 32, 16, [](VisualizerLook& v) {
        v.fill = {2, 0, 0, 0.7f};
    });
    add("angle gradient", VisualizerShape::Bars, 32, 16, [](VisualizerLook& v) {
        v.fill = {3, 0, 0, 1};
        v.more = {2, 0.8f, 0.5f, 1};
    });
    add("radial bars", VisualizerShape::Radial, 32, 32, [](VisualizerLook& v) {
        v.head[3] = 4;
        v.shape[3] = 0.3f;
    });
    add("stereo radial bars", VisualizerShape::Radial, 32, 32, [](VisualizerLook& v) {
        v.head[3] = 3;
        v.look[2] = 1;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = draw_look(device, "visualizer", visualizer_wgsl(), c.vis, c.width, c.height);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        expect_every_pixel(*picture, VisualizerCpu{c.vis, c.width, c.height}, 1);
    }
}

// 256 bars read all 64 vectors of a level array; bars past the count are 0.
TEST(VisualizerProgram, TheLastOfTwoHundredFiftySixBarsIsRead) {
    gpu::Device& device = gpu::testing::shared_device();
    VisualizerLook vis;
    // 256 bars of one pixel over a 64-pixel target: pixel x shows bar 4x + 2.
    vis.head = {256, 4, 256, 1};
    vis.look = {0, 0, 0, 0};
    vis.more = {1, 1, 0, 1};
    vis.color = {1, 1, 1, 1};
    vis.left[63] = {0, 0, 1, 1};  // bars 254 and 255 full
    auto picture = draw_look(device, "visualizer", visualizer_wgsl(), vis, 64, 4);
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    expect_every_pixel(*picture, VisualizerCpu{vis, 64, 4}, 1);
    EXPECT_EQ(picture->pixel(63, 0)[3], 255);
    EXPECT_EQ(picture->pixel(62, 0)[3], 0);
    // With 255 bars the last vector's fourth level is past the count.
    vis.head[2] = 255;
    vis.head[0] = 255;
    auto fewer = draw_look(device, "visualizer", visualizer_wgsl(), vis, 64, 4);
    ASSERT_TRUE(fewer.has_value()) << fewer.error().message;
    expect_every_pixel(*fewer, VisualizerCpu{vis, 64, 4}, 1);
}

}  // namespace
}  // namespace tandra::render
