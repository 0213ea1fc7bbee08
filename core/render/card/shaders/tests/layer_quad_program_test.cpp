#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gpu/shader.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/layer_quad_program.h"
#include "render/card/shaders/vertex_pipelines.h"
#include "shader_testing.h"

namespace tandra::render {
namespace {

using testing::Rgba;
using testing::smoothstep;
using testing::srgb_decode;

// The target is 32 x 16; the layer's frame is 24 x 8 with its top left at (4, 4), so a border
// and a glow have room around it. The quad covers the whole target.
constexpr uint32_t width = 32;
constexpr uint32_t height = 16;
constexpr double frame_x = 4;
constexpr double frame_y = 4;
constexpr uint32_t picture_width = 24;
constexpr uint32_t picture_height = 8;

using Pixel = std::array<uint8_t, 4>;

// Straight alpha, less opaque toward the bottom; a bright column at x = 12 for the blur.
Pixel source(uint32_t x, uint32_t y) {
    if (x == 12) {
        return {255, 255, 255, 255};
    }
    return {static_cast<uint8_t>(60 + 6 * x), 140, static_cast<uint8_t>(200 - 10 * y),
            static_cast<uint8_t>(255 - 16 * y)};
}
Pixel mask(uint32_t x, uint32_t y) {
    return {0, 0, 0, static_cast<uint8_t>(7 * x + 3 * y)};
}

using V3 = std::array<double, 3>;
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
double lin(double c) {
    return srgb_decode(c);
}
double mixd(double a, double b, double t) {
    return a + (b - a) * t;
}
V3 mix3(const V3& a, const V3& b, double t) {
    return {mixd(a[0], b[0], t), mixd(a[1], b[1], t), mixd(a[2], b[2], t)};
}

struct Case {
    std::string name;
    QuadVertex vertex;  // colour, premul and fx of all four corners
    std::optional<Look> look;
    bool clipped = false;
    uint32_t x;
    uint32_t y;
    int tolerance = 1;
};

// The CPU version of the fragment stage at a pixel centre.
struct Cpu {
    const Case& c;

    const Look& look() const { return *c.look; }
    std::array<double, 2> local(double px, double py) const {
        return {px + 0.5 - frame_x, py + 0.5 - frame_y};
    }
    static double corner(double x, double y, const std::array<float, 4>& radii) {
        if (x < 0 && y < 0) {
            return radii[0];
        }
        if (x >= 0 && y < 0) {
            return radii[1];
        }
        if (x >= 0 && y >= 0) {
            return radii[2];
        }
        return radii[3];
    }
    double distance(double px, double py, const std::array<float, 4>& radii) const {
        auto l = local(px, py);
        double hx = look().size[0] / 2.0;
        double hy = look().size[1] / 2.0;
        double x = l[0] - hx;
        double y = l[1] - hy;
        if (look().shape == 1) {
            return (std::hypot(x / hx, y / hy) - 1) * std::min(hx, hy);
        }
        double r = corner(x, y, radii);
        if (look().shape == 2) {
            r = std::min(hx, hy);
        }
        r = std::min(r, std::min(hx, hy));
        double qx = std::abs(x) - hx + r;
        double qy = std::abs(y) - hy + r;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
               r;
    }
    // The outline's change one pixel across and one down.
    std::array<double, 2> gradient(uint32_t px, uint32_t py,
                                   const std::array<float, 4>& radii) const {
        return {distance(px + 1, py, radii) - distance(px, py, radii),
                distance(px, py + 1, radii) - distance(px, py, radii)};
    }
    double width_of(uint32_t px, uint32_t py, const std::array<float, 4>& radii) const {
        auto g = gradient(px, py, radii);
        return std::max(std::abs(g[0]) + std::abs(g[1]), 0.000001);
    }

    Rgba premultiplied(Rgba t) const {
        double premul = c.vertex.premul;
        if (premul > 1.5) {
            return {t[0], t[1], t[2], 1};
        }
        if (premul > 0.5) {
            return t;
        }
        return {t[0] * t[3], t[1] * t[3], t[2] * t[3], t[3]};
    }
    Rgba picture(double u, double v) const {
        return premultiplied(testing::sample_bilinear(source, picture_width, picture_height, u, v));
    }

    Rgba content(uint32_t px, uint32_t py) const {
        auto l = local(px, py);
        double u = l[0] / picture_width;
        double v = l[1] / picture_height;
        const auto& fx = c.vertex.fx;
        Rgba out{};
        if (fx[0] > 0 || fx[1] > 0) {
            out = picture(u, v);
            for (int k = 1; k <= 12; ++k) {
                double angle = 1.0471976 * k + (k >= 7 ? 0.5235988 : 0);
                double ring = k >= 7 ? 1.0 : 0.5;
                double weight = k >= 7 ? 0.6 : 0.85;
                Rgba s =
                    picture(u + std::cos(angle) * ring * fx[0], v + std::sin(angle) * ring * fx[1]);
                for (int i = 0; i < 4; ++i) {
                    out[i] += weight * s[i];
                }
            }
            for (double& channel : out) {
                channel /= 9.7;
            }
        } else {
            out = picture(u, v);
        }
        const auto& color = c.vertex.color;
        for (int k = 0; k < 3; ++k) {
            out[k] *= lin(color[k]) * color[3];
        }
        out[3] *= color[3];
        double shade = fx[3];
        for (int k = 0; k < 3; ++k) {
            out[k] = out[k] * std::min(shade, 1.0) + std::max(shade - 1, 0.0) * out[3];
        }
        return out;
    }

    V3 border_color(double x, double y) const {
        const Look& lk = look();
        std::array<float, 4> col = lk.colors[0];
        if (lk.ncolors > 1) {
            double a = std::atan2(x, -y) / 6.2831853 + 1 - lk.spin;
            a -= std::floor(a);
            double t = a * lk.ncolors;
            uint32_t k = static_cast<uint32_t>(std::floor(t)) % lk.ncolors;
            uint32_t next = (k + 1) % lk.ncolors;
            for (int i = 0; i < 4; ++i) {
                col[i] = static_cast<float>(
                    mixd(lk.colors[k][i], lk.colors[next][i], t - std::floor(t)));
            }
        }
        return {lin(col[0]), lin(col[1]), lin(col[2])};
    }

    Rgba shaped(uint32_t px, uint32_t py, Rgba content) const {
        const Look& lk = look();
        double d = distance(px, py, lk.radii);
        double aa = width_of(px, py, lk.radii);
        double cover = clamp01(0.5 - d / aa);
        for (double& ch : content) {
            ch *= cover;
        }
        if (lk.part == 2) {
            content = {0, 0, 0, 0};
        }
        if ((lk.border <= 0 && lk.glow <= 0) || lk.part == 1) {
            return content;
        }
        auto l = local(px, py);
        V3 col = border_color(l[0] - lk.size[0] / 2.0, l[1] - lk.size[1] / 2.0);
        double strength = lk.intensity * lk.colors[0][3];
        double lo = lk.align == 0 ? 0 : lk.align == 1 ? -lk.border / 2.0 : -lk.border;
        double hi = lo + lk.border;
        double opacity = c.vertex.color[3];
        if (lk.style != 0) {
            return tube(px, py, content, col, lo, hi, aa);
        }
        double ring =
            lk.border > 0 ? clamp01(0.5 - (d - hi) / aa) * clamp01(0.5 + (d - lo) / aa) : 0;
        double glow = 0;
        if (lk.glow > 0) {
            double x = std::max(d - hi, 0.0) / lk.glow;
            glow = 0.75 * std::exp(-2 * x * x) * clamp01(0.5 + (d - lo) / aa);
        }
        if (lk.align == 0) {
            double a = clamp01(ring + glow * (1 - ring)) * strength * opacity;
            return {content[0] + col[0] * a * (1 - content[3]),
                    content[1] + col[1] * a * (1 - content[3]),
                    content[2] + col[2] * a * (1 - content[3]), content[3] + a * (1 - content[3])};
        }
        double rb = clamp01(ring) * strength;
        Rgba over{};
        for (int k = 0; k < 3; ++k) {
            over[k] = col[k] * rb * opacity + content[k] * (1 - rb);
        }
        over[3] = rb * opacity + content[3] * (1 - rb);
        double ga = clamp01(glow * (1 - ring)) * strength;
        double spare = std::max(opacity - over[3], 0.0);
        return {over[0] + col[0] * ga * spare, over[1] + col[1] * ga * spare,
                over[2] + col[2] * ga * spare, over[3] + ga * spare};
    }

    static double band(double a, double b, double d, double aa) {
        return clamp01(0.5 - (d - b) / aa) * clamp01(0.5 + (d - a) / aa);
    }
    static V3 glass(const V3& col, double x, double core, double facing) {
        double hot = clamp01(core) * (1 - smoothstep(0.28, 0.46, x));
        V3 c = mix3(col, mix3(col, {1, 1, 1}, 0.9), hot);
        double dim = 1 - 0.3 * smoothstep(0.74, 0.98, x);
        double glint = smoothstep(0.66, 0.82, x) * (1 - smoothstep(0.86, 1, x));
        const V3 blue{0.62, 0.78, 1.0};
        V3 out{};
        for (int k = 0; k < 3; ++k) {
            out[k] = c[k] * dim + blue[k] * 0.22 * glint * clamp01(facing);
        }
        return out;
    }

    Rgba tube(uint32_t px, uint32_t py, const Rgba& content, const V3& col, double lo, double hi,
              double aa) const {
        const Look& lk = look();
        double t = std::max(static_cast<double>(lk.tube[0]), aa);
        double c0 = (lo + hi) / 2;
        bool twin = (lk.style & twin_tube_bit) != 0;
        double extent = twin ? t + std::max(t, 2 * aa) / 2 : t / 2;
        std::array<float, 4> radii = lk.radii;
        if (lk.shape == 0) {
            for (float& r : radii) {
                r = static_cast<float>(std::max<double>(r, std::max(-c0, 0.0) + extent + t));
            }
        }
        double d = distance(px, py, radii);
        double ad = width_of(px, py, radii);
        auto g = gradient(px, py, radii);
        double glen = std::max(std::hypot(g[0], g[1]), 0.000001);
        double facing = clamp01((g[0] * -0.6 + g[1] * -0.8) / glen);
        // tubes
        double h = std::max(t / 2, 0.000001);
        double first = c0;
        double second = c0;
        double gap = 0;
        if (twin) {
            double gg = std::max(t, 2 * ad);
            first = c0 - (t + gg) / 2;
            second = c0 + (t + gg) / 2;
            gap = band(first + h, second - h, d, ad);
        }
        double m = std::abs(d - second) < std::abs(d - first) ? second : first;
        double off = d - m;
        double s = std::abs(off) - h;
        double side = off >= 0 ? 1 : -1;
        double cover = band(m - h, m + h, d, ad);
        V3 glass_col = glass(col, std::min(std::abs(off) / h, 1.0), lk.core, off >= 0 ? facing : 0);
        // light
        double reach = std::max(hi - c0 - extent, 0.0) + 2 * lk.glow + aa;
        double u = std::max(s, 0.0);
        double v = clamp01(u / std::max(reach, 0.000001));
        double halo = 0.62 * std::exp(-u / std::max(0.75 * t, 0.000001)) * (1 - v);
        double spill = 0.5 * (1 - v) * (1 - v) * std::exp(-1.4 * v);
        if (lk.shape == 0) {
            auto l = local(px, py);
            double hx = lk.size[0] / 2.0;
            double hy = lk.size[1] / 2.0;
            double x = l[0] - hx;
            double y = l[1] - hy;
            double r = std::min(corner(x, y, radii), std::min(hx, hy));
            double bend =
                smoothstep(-t, t / 2, std::min(std::abs(x) - hx + r, std::abs(y) - hy + r));
            if (side < 0) {
                halo *= 1 + 0.3 * bend;
                spill *= 1 + 0.3 * bend;
            }
        }
        halo *= 1 - 0.85 * gap;
        spill *= 1 - 0.85 * gap;
        V3 lc{};
        for (int k = 0; k < 3; ++k) {
            lc[k] =
                (mixd(col[k], 1, 0.12) * halo + col[k] * spill) / std::max(halo + spill, 0.000001);
        }
        double la = clamp01(halo + spill) * (1 - cover);
        double strength = lk.intensity * lk.colors[0][3];
        double opacity = c.vertex.color[3];
        if (lk.align == 0) {
            double k = strength * opacity;
            double a = clamp01(cover + la) * k;
            Rgba out{};
            for (int i = 0; i < 3; ++i) {
                out[i] = content[i] + (glass_col[i] * cover + lc[i] * la) * k * (1 - content[3]);
            }
            out[3] = content[3] + a * (1 - content[3]);
            return out;
        }
        double rb = clamp01(cover) * strength;
        Rgba over{};
        for (int i = 0; i < 3; ++i) {
            over[i] = glass_col[i] * rb * opacity + content[i] * (1 - rb);
        }
        over[3] = rb * opacity + content[3] * (1 - rb);
        double gs = la * strength * opacity * (1 - rb);
        return {over[0] + lc[0] * gs, over[1] + lc[1] * gs, over[2] + lc[2] * gs,
                over[3] + gs * (1 - over[3])};
    }

    Rgba at(uint32_t px, uint32_t py) const {
        Rgba out = content(px, py);
        if (c.look) {
            out = shaped(px, py, out);
        }
        if (c.clipped) {
            double m = mask(px, py)[3] / 255.0;
            for (double& ch : out) {
                ch *= m;
            }
        }
        return out;
    }
};

QuadVertex plain_vertex() {
    QuadVertex v;
    v.color = {1, 1, 1, 1};
    v.premul = 0;
    v.fx = {0, 0, 1, 1};
    return v;
}

Look frame_look() {
    Look look;
    look.size = {24, 8};
    look.radii = {3, 3, 3, 3};
    look.colors[0] = {1.0f, 0.4f, 0.1f, 1.0f};
    look.colors[1] = {0.1f, 0.3f, 1.0f, 1.0f};
    return look;
}

std::vector<Case> cases() {
    std::vector<Case> rows;
    QuadVertex v = plain_vertex();
    rows.push_back({"no look: straight alpha premultiplied", v, std::nullopt, false, 8, 9});
    QuadVertex opaque = v;
    opaque.premul = 2;
    rows.push_back({"no alpha draws opaque", opaque, std::nullopt, false, 20, 10});
    QuadVertex premul = v;
    premul.premul = 1;
    rows.push_back({"premultiplied source as it is", premul, std::nullopt, false, 6, 6});
    QuadVertex tinted = v;
    tinted.color = {0.5f, 1.0f, 0.8f, 0.6f};
    rows.push_back({"tint and opacity", tinted, std::nullopt, false, 10, 7});
    QuadVertex dark = v;
    dark.fx[3] = 0.4f;
    rows.push_back({"roll shade darkens", dark, std::nullopt, false, 9, 8});
    QuadVertex bright = v;
    bright.fx[3] = 1.5f;
    rows.push_back({"roll shade brightens", bright, std::nullopt, false, 9, 8});
    QuadVertex blur = v;
    blur.fx[0] = 2.0f / picture_width;
    blur.fx[1] = 2.0f / picture_height;
    rows.push_back({"blur spreads the bright column", blur, std::nullopt, false, 15, 8, 2});
    rows.push_back({"blur at the column", blur, std::nullopt, false, 16, 6, 2});
    rows.push_back({"clipped by the mask", v, std::nullopt, true, 11, 9});
    rows.push_back({"unclipped edge", v, std::nullopt, false, 27, 11});

    Look shape = frame_look();
    rows.push_back({"inside the shape", v, shape, false, 14, 8});
    rows.push_back({"outside the shape", v, shape, false, 2, 8});
    // Pixels whose 2 x 2 shading block straddles the edge the quad's two triangles share.
    for (auto [px, py] : {std::pair{10u, 10u}, {13u, 8u}, {13u, 9u}, {16u, 7u}, {18u, 7u}}) {
        rows.push_back({"inside, on the triangles' shared edge", v, shape, false, px, py});
    }
    rows.push_back({"anti-aliased edge", v, shape, false, 27, 8});
    Look border = frame_look();
    border.border = 2;
    rows.push_back({"border outside: the band", v, border, false, 15, 2});
    rows.push_back({"border outside: the picture", v, border, false, 15, 5});
    border.glow = 3;
    rows.push_back({"glow beyond the border", v, border, false, 15, 1});
    rows.push_back({"glow on the right", v, border, false, 30, 7});
    Look centred = border;
    centred.align = static_cast<uint32_t>(BorderAlign::Centred);
    rows.push_back({"centred border", v, centred, false, 16, 3});
    rows.push_back({"centred border, inner half", v, centred, false, 16, 4});
    Look inside = border;
    inside.align = static_cast<uint32_t>(BorderAlign::Inside);
    QuadVertex faded = v;
    faded.color[3] = 0.7f;
    rows.push_back({"inside border faded once", faded, inside, false, 17, 4});
    rows.push_back({"inside border glow", faded, inside, false, 17, 2});
    Look only = border;
    only.part = static_cast<uint32_t>(LookPart::BorderOnly);
    rows.push_back({"border only: no picture", v, only, false, 15, 7});
    rows.push_back({"border only: the band", v, only, false, 15, 2});
    Look picture_only = border;
    picture_only.part = static_cast<uint32_t>(LookPart::PictureOnly);
    rows.push_back({"picture only: no band", v, picture_only, false, 15, 2});
    Look gradient = frame_look();
    gradient.border = 2;
    gradient.ncolors = 2;
    rows.push_back({"gradient: colour 0 at the top", v, gradient, false, 16, 2});
    rows.push_back({"gradient: colour 1 at the bottom", v, gradient, false, 16, 13});
    rows.push_back({"gradient: between on the right", v, gradient, false, 29, 8});
    gradient.spin = 0.25f;
    rows.push_back({"spun gradient", v, gradient, false, 29, 8});
    Look ellipse = frame_look();
    ellipse.shape = static_cast<uint32_t>(LookShape::Ellipse);
    ellipse.border = 1.5f;
    rows.push_back({"ellipse border", v, ellipse, false, 16, 3});
    rows.push_back({"ellipse inside", v, ellipse, false, 15, 9});
    Look capsule = frame_look();
    capsule.shape = static_cast<uint32_t>(LookShape::Capsule);
    rows.push_back({"capsule end", v, capsule, false, 5, 6});
    Look tube = frame_look();
    tube.border = 3;
    tube.glow = 2;
    tube.style = 1;
    tube.core = 0.7f;
    tube.tube = {2, 0, 0, 0};
    rows.push_back({"neon tube on the top edge", v, tube, false, 16, 2, 2});
    rows.push_back({"neon tube light", v, tube, false, 16, 0, 2});
    rows.push_back({"neon tube on the bottom edge", v, tube, false, 16, 13, 2});
    Look twin = tube;
    twin.style = 1 | twin_tube_bit;
    twin.align = static_cast<uint32_t>(BorderAlign::Inside);
    twin.tube = {1, 0, 0, 0};
    rows.push_back({"twin tubes inside", faded, twin, false, 2 + 14, 5, 2});
    rows.push_back({"twin tubes, the gap", faded, twin, false, 16, 6, 2});
    return rows;
}

struct Drawing {
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    testing::TestPicture picture, mask, unclipped;
    gpu::Owned<WGPUBindGroup> picture_group, mask_group, unclipped_group;
};

Result<Drawing> prepare(gpu::Device& device) {
    testing::Fixed& fixed = testing::fixed();
    Drawing d;
    d.module = TRY(gpu::compile_wgsl(device, "quads", layer_quad_wgsl())).module;
    WGPUBindGroupLayout tex = fixed.texture_layout.get();
    WGPUBindGroupLayout groups[] = {tex, fixed.storage_layout.get(), tex};
    d.layout = TRY(create_pipeline_layout(device, "quads", groups));
    d.pipeline = TRY(create_quad_pipeline(device, d.module.get(), d.layout.get(),
                                          WGPUTextureFormat_RGBA8UnormSrgb, premultiplied_over));
    d.picture = TRY(testing::upload_picture(device, picture_width, picture_height, source));
    d.mask =
        TRY(testing::upload_picture(device, width, height, mask, WGPUTextureFormat_RGBA8Unorm));
    d.unclipped = TRY(testing::upload_picture(device, 1, 1, [](uint32_t, uint32_t) {
        return Pixel{0, 0, 0, 0};
    }));
    d.picture_group =
        TRY(create_texture_group(device, tex, d.picture.view.get(), fixed.sampler.get()));
    d.mask_group = TRY(create_texture_group(device, tex, d.mask.view.get(), fixed.sampler.get()));
    d.unclipped_group =
        TRY(create_texture_group(device, tex, d.unclipped.view.get(), fixed.sampler.get()));
    return d;
}

Result<gpu::Picture> draw(gpu::Device& device, const Drawing& d, const Case& c) {
    // Corners at the target's corners; local and uv run on past the frame.
    std::vector<QuadVertex> vertices;
    auto corner = [&](double x, double y) {
        QuadVertex v = c.vertex;
        v.pos = {static_cast<float>(2 * x / width - 1), static_cast<float>(1 - 2 * y / height)};
        v.local = {static_cast<float>(x - frame_x), static_cast<float>(y - frame_y)};
        v.uv = {static_cast<float>((x - frame_x) / picture_width),
                static_cast<float>((y - frame_y) / picture_height)};
        v.look = c.look ? 1 : 0;
        return v;
    };
    for (auto [x, y] :
         {std::pair{0.0, 0.0}, {32.0, 0.0}, {0.0, 16.0}, {32.0, 0.0}, {32.0, 16.0}, {0.0, 16.0}}) {
        vertices.push_back(corner(x, y));
    }
    auto vertex_buffer =
        TRY(gpu::create_buffer(device, "test quads", vertices.size() * sizeof(QuadVertex),
                               WGPUBufferUsage_Vertex | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(
        device, vertex_buffer.get(), 0,
        {reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(QuadVertex)}));
    Look look = c.look.value_or(Look{});
    auto looks = TRY(gpu::create_buffer(device, "test looks", sizeof(Look),
                                        WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(device, looks.get(), 0,
                          {reinterpret_cast<const uint8_t*>(&look), sizeof(Look)}));
    auto looks_group =
        TRY(create_buffer_group(device, testing::fixed().storage_layout.get(), looks.get()));
    auto target =
        TRY(testing::render_target(device, width, height, WGPUTextureFormat_RGBA8UnormSrgb));
    WGPUBindGroup bound[] = {d.picture_group.get(), looks_group.get(),
                             c.clipped ? d.mask_group.get() : d.unclipped_group.get()};
    TRY(draw_vertices(device, d.pipeline.get(), bound, vertex_buffer.get(),
                      static_cast<uint32_t>(vertices.size()), target.get(), WGPUColor{0, 0, 0, 0}));
    return gpu::read_texture(device, target.get());
}

TEST(LayerQuadProgram, EachLookDrawsAsItsFormulaSays) {
    gpu::Device& device = gpu::testing::shared_device();
    auto drawing = prepare(device);
    ASSERT_TRUE(drawing.has_value()) << drawing.error().message;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto picture = draw(device, *drawing, c);
        ASSERT_TRUE(picture.has_value()) << picture.error().message;
        testing::expect_srgb_pixel(*picture, c.x, c.y, Cpu{c}.at(c.x, c.y), c.tolerance);
    }
}

}  // namespace
}  // namespace tandra::render
