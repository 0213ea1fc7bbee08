#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::srgb_decode;
using testing::srgb_encode;

constexpr uint32_t width = 8;
constexpr uint32_t height = 4;

using Pixel = std::array<uint8_t, 4>;

Pixel picture_a(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(200 - 20 * x), static_cast<uint8_t>(40 + 30 * y), 90, 255};
}
Pixel picture_b(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(30 + 25 * x), 180, static_cast<uint8_t>(60 + 40 * y), 255};
}
// Brighter to the right; less opaque further down (for the track matte).
Pixel picture_aux(uint32_t x, uint32_t y) {
    auto v = static_cast<uint8_t>(16 + 32 * x);
    return {v, v, v, static_cast<uint8_t>(255 - 50 * y)};
}

// The sampler's view of a picture: sRGB bytes decoded, then filtered bilinearly, edges clamped.
Rgba sample(Pixel (*picture)(uint32_t, uint32_t), double u, double v) {
    return testing::sample_bilinear(picture, width, height, u, v);
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    Rgba out{};
    for (int k = 0; k < 4; ++k) {
        out[k] = a[k] + (b[k] - a[k]) * t;
    }
    return out;
}

double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double encode(double v) {
    return srgb_encode(clamp01(v));
}
double decode(double v) {
    return srgb_decode(clamp01(v));
}

struct Cpu {
    const TransitionMix& m;

    Rgba aux(double u, double v) const {
        return sample(picture_aux, m.rect[0] + (m.rect[2] - m.rect[0]) * u,
                      m.rect[1] + (m.rect[3] - m.rect[1]) * v);
    }
    double aux_luma(double u, double v) const {
        Rgba s = aux(u, v);
        return 0.2126 * encode(s[0]) + 0.7152 * encode(s[1]) + 0.0722 * encode(s[2]);
    }
    double pattern(double u, double v, int which) const {
        double aspect = m.c[0];
        double px = (u - 0.5) * aspect;
        double py = v - 0.5;
        switch (which) {
            case 0:
                return u;
            case 1:
                return v;
            case 2:
                return (u * aspect + v) / (aspect + 1);
            case 3:
                return ((1 - u) * aspect + v) / (aspect + 1);
            case 4:
                return std::hypot(px, py) / std::hypot(0.5 * aspect, 0.5);
            case 5: {
                double turns = std::atan2(px, -py) / 6.2831853 + 1;
                return turns - std::floor(turns);
            }
            case 6:
                return std::abs(u - 0.5) * 2;
            case 7:
                return std::abs(v - 0.5) * 2;
            case 8:
                return std::max(std::abs(u - 0.5), std::abs(v - 0.5)) * 2;
            default:
                return 8 * v - std::floor(8 * v);
        }
    }
    static bool inside(double u, double v) { return u >= 0 && u <= 1 && v >= 0 && v <= 1; }

    Rgba mix_at(double u, double v) const {
        int kind = static_cast<int>(std::lround(m.a[0]));
        double t = clamp01(m.a[1]);
        double dx = m.b[0];
        double dy = m.b[1];
        Rgba color{m.color[0], m.color[1], m.color[2], m.color[3]};
        switch (kind) {
            case 1:
                return mix(sample(picture_a, u, v), sample(picture_b, u, v), t);
            case 2: {
                double sp = std::clamp(double(m.c[1]), 0.001, 0.999);
                if (t < sp) {
                    return mix(sample(picture_a, u, v), color, smoothstep(0, sp, t));
                }
                return mix(color, sample(picture_b, u, v), smoothstep(sp, 1, t));
            }
            case 3:
                if (inside(u - dx * t, v - dy * t)) {
                    return sample(picture_a, u - dx * t, v - dy * t);
                }
                return sample(picture_b, u - dx * (t - 1), v - dy * (t - 1));
            case 4:
                if (m.b[2] > 0.5) {
                    if (inside(u - dx * (t - 1), v - dy * (t - 1))) {
                        return sample(picture_b, u - dx * (t - 1), v - dy * (t - 1));
                    }
                    return sample(picture_a, u, v);
                }
                if (inside(u - dx * t, v - dy * t)) {
                    return sample(picture_a, u - dx * t, v - dy * t);
                }
                return sample(picture_b, u, v);
            case 5: {
                int which = static_cast<int>(std::lround(m.b[3]));
                double l = which >= 1 ? pattern(u, v, which - 1) : aux_luma(u, v);
                if (m.a[3] > 0.5) {
                    l = 1 - l;
                }
                double soft = std::max(double(m.a[2]), 0.0);
                double time = t * (1 + soft);
                if (l <= time - soft) {
                    return sample(picture_b, u, v);
                }
                if (l >= time) {
                    return sample(picture_a, u, v);
                }
                return mix(sample(picture_a, u, v), sample(picture_b, u, v),
                           (time - l) / std::max(soft, 0.00001));
            }
            case 6: {
                double k = aux_luma(u, v) * aux(u, v)[3];
                if (m.a[3] > 0.5) {
                    k = 1 - k;
                }
                Rgba a = sample(picture_a, u, v);
                Rgba b = sample(picture_b, u, v);
                Rgba out{};
                for (int c = 0; c < 3; ++c) {
                    out[c] = decode(encode(a[c]) + (encode(b[c]) - encode(a[c])) * k);
                }
                out[3] = a[3] + (b[3] - a[3]) * k;
                return out;
            }
            default:
                return t >= 1 ? sample(picture_b, u, v) : sample(picture_a, u, v);
        }
    }
};

TransitionMix record(MixKind kind, float t) {
    TransitionMix m;
    m.a = {static_cast<float>(kind), t, 0, 0};
    m.c = {2.0f, 0.5f, 0, 0};  // the pictures are 8 x 4
    return m;
}

struct Case {
    std::string name;
    TransitionMix mix;
    uint32_t x;
    uint32_t y;
};

std::vector<Case> cases() {
    std::vector<Case> rows;
    auto add = [&](std::string name, TransitionMix m, uint32_t x, uint32_t y) {
        rows.push_back({std::move(name), m, x, y});
    };
    add("cut before the end shows A", record(MixKind::Cut, 0.99f), 3, 1);
    add("cut at the end shows B", record(MixKind::Cut, 1.0f), 3, 1);
    add("fade a quarter", record(MixKind::Fade, 0.25f), 5, 2);
    add("progress is clamped", record(MixKind::Fade, 1.5f), 2, 2);
    TransitionMix through = record(MixKind::FadeThroughColor, 0.25f);
    through.color = {0.5f, 0.1f, 0.0f, 1.0f};
    add("fade toward the colour", through, 6, 0);
    through.a[1] = 0.8f;
    add("fade from the colour", through, 6, 0);
    through.c[1] = 0;
    through.a[1] = 0.001f;
    add("switch point 0 still reaches the colour", through, 1, 1);
    TransitionMix slide = record(MixKind::Slide, 0.5f);
    slide.b = {0.5f, 0, 0, 0};
    add("slide: B enters on the left", slide, 1, 1);
    add("slide: A moves right", slide, 5, 1);
    slide.a[1] = 0;
    add("slide at 0 shows A in place", slide, 6, 3);
    slide.a[1] = 1;
    add("slide at 1 shows B in place", slide, 6, 3);
    TransitionMix swipe_in = record(MixKind::Swipe, 0.5f);
    swipe_in.b = {0, 0.5f, 1, 0};
    add("swipe in: B comes down", swipe_in, 2, 0);
    add("swipe in: A still below", swipe_in, 2, 3);
    TransitionMix swipe_out = record(MixKind::Swipe, 0.5f);
    swipe_out.b = {0.25f, 0, 0, 0};
    add("swipe out: A moves off", swipe_out, 4, 2);
    add("swipe out: B lies under", swipe_out, 0, 2);
    TransitionMix wipe = record(MixKind::LumaWipe, 0.5f);
    add("luma wipe, hard edge, dark side", wipe, 1, 1);
    add("luma wipe, hard edge, light side", wipe, 6, 1);
    wipe.a[2] = 0.2f;
    add("luma wipe with softness", wipe, 4, 1);
    wipe.a[3] = 1;
    add("inverted luma wipe with softness", wipe, 3, 2);
    TransitionMix part = record(MixKind::LumaWipe, 0.5f);
    part.rect = {0.5f, 0, 1, 1};
    add("luma wipe over a part of the picture", part, 1, 0);
    for (int pattern = 1; pattern <= 10; ++pattern) {
        TransitionMix built_in = record(MixKind::LumaWipe, 0.45f);
        built_in.a[2] = 0.3f;
        built_in.b[3] = static_cast<float>(pattern);
        for (auto [x, y] : {std::pair{0u, 0u}, {2u, 1u}, {5u, 2u}, {7u, 3u}}) {
            add("wipe pattern " + std::to_string(pattern - 1), built_in, x, y);
        }
    }
    TransitionMix matte = record(MixKind::TrackMatte, 0.5f);
    add("track matte, opaque row", matte, 3, 0);
    add("track matte, see-through row", matte, 5, 3);
    matte.a[3] = 1;
    add("inverted track matte", matte, 6, 2);
    return rows;
}

struct Drawing {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    testing::TestPicture a, b, aux;
    gpu::Owned<WGPUBindGroup> group_a, group_b, group_aux;
};

Result<Drawing> prepare(gpu::Device& device) {
    testing::Fixed& fixed = testing::fixed();
    Drawing d;
    d.module = TRY(gpu::compile_wgsl(device, "transitions", transition_mix_wgsl())).module;
    WGPUBindGroupLayout tex = fixed.texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, tex, tex, fixed.uniform_layout.get()};
    d.layout = TRY(create_pipeline_layout(device, "transitions", groups));
    d.a = TRY(testing::upload_picture(device, width, height, picture_a));
    d.b = TRY(testing::upload_picture(device, width, height, picture_b));
    d.aux = TRY(testing::upload_picture(device, width, height, picture_aux));
    d.group_a = TRY(create_texture_group(device, tex, d.a.view.get(), fixed.sampler.get()));
    d.group_b = TRY(create_texture_group(device, tex, d.b.view.get(), fixed.sampler.get()));
    d.group_aux = TRY(create_texture_group(device, tex, d.aux.view.get(), fixed.sampler.get()));
    return d;
}

Result<gpu::Picture> draw(gpu::Device& device, const Drawing& d, WGPURenderPipeline pipeline,
                          const TransitionMix& m, std::optional<WGPUColor> clear) {
    auto uniforms = TRY(testing::uniform_buffer(device, m));
    auto params =
        TRY(create_buffer_group(device, testing::fixed().uniform_layout.get(), uniforms.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    if (!clear) {
        clear = WGPUColor{0, 0, 0, 0};
    }
    WGPUBindGroup bound[] = {d.group_a.get(), d.group_b.get(), d.group_aux.get(), params.get()};
    TRY(draw_full_screen(device, pipeline, bound, target.get(), clear));
    return gpu::read_texture(device, target.get());
}

void expect_pixel(const gpu::Picture& picture, uint32_t x, uint32_t y, const Rgba& want,
                  int tolerance) {
    const uint8_t* got = picture.pixel(x, y);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], testing::to_byte(srgb_encode(want[k])), tolerance) << "channel " << k;
    }
    EXPECT_NEAR(got[3], testing::to_byte(want[3]), tolerance) << "alpha";
}

TEST(TransitionMixProgram, EachKindMixesAsItsFormulaSays) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    auto pipeline = create_full_screen_pipeline(device, {"fs_mix",
                                                         drawing->module.get(),
                                                         "fs_mix",
                                                         drawing->layout.get(),
                                                         WGPUTextureFormat_RGBA8UnormSrgb,
                                                         {}});
    ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto picture = draw(device, *drawing, pipeline->get(), c.mix, std::nullopt);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        Rgba want = Cpu{c.mix}.mix_at((c.x + 0.5) / width, (c.y + 0.5) / height);
        expect_pixel(*picture, c.x, c.y, want, 1);
    }
}

// The stinger's straight-alpha picture is premultiplied and blended over what lies under it.
TEST(TransitionMixProgram, OverLaysTheAuxiliaryPictureOverTheTarget) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    auto pipeline = create_full_screen_pipeline(
        device, {"fs_over", drawing->module.get(), "fs_over", drawing->layout.get(),
                 WGPUTextureFormat_RGBA8UnormSrgb, premultiplied_over});
    ASSERT_TRUE(pipeline.has_value()) << pipeline.error().message;
    TransitionMix m = record(MixKind::Cut, 0);
    m.rect = {0, 0.5f, 1, 1};  // the lower half of the stinger's picture
    auto picture = draw(device, *drawing, pipeline->get(), m, WGPUColor{0, 0, 1, 1});
    ASSERT_TRUE(picture.has_value()) << picture.error().message;
    for (auto [x, y] : {std::pair{1u, 0u}, {6u, 3u}}) {
        SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
        Rgba s = Cpu{m}.aux((x + 0.5) / width, (y + 0.5) / height);
        Rgba want{s[0] * s[3], s[1] * s[3], s[2] * s[3] + (1 - s[3]), 1};
        expect_pixel(*picture, x, y, want, 2);
    }
}

}  // namespace
}  // namespace tandra::render
