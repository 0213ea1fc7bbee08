#include "render/card/yuv/yuv_in_program.h"

namespace tandra::render {

namespace {

// `fs` writes the colour as computed to a plain RGBA8 target: no transfer curve is applied.
// `fs_srgb` writes the same bytes (within one step) to an sRGB target: it hands the card the
// decoded colour, which the target encodes again, so the picture's bytes are what `fs` writes
// and sampling the target reads them as sRGB-encoded colour.
constexpr std::string_view code = R"(
struct Params {
    mode: u32,
    width: u32,
    height: u32,
    shift: f32,
    range: vec4f,
    matrix: vec4f,
};

@group(0) @binding(0) var t_y: texture_2d<f32>;
@group(0) @binding(1) var t_c1: texture_2d<f32>;
@group(0) @binding(2) var t_c2: texture_2d<f32>;
@group(0) @binding(3) var samp: sampler;
@group(0) @binding(4) var<uniform> p: Params;
@group(0) @binding(5) var t_a: texture_2d<f32>;

@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let x = f32((i << 1u) & 2u);
    let y = f32(i & 2u);
    return vec4f(2.0 * x - 1.0, 1.0 - 2.0 * y, 0.0, 1.0);
}

fn convert(position: vec4f) -> vec4f {
    let px = vec2i(floor(position.xy));
    let uv = (position.xy + vec2f(p.shift, 0.0)) / vec2f(f32(p.width), f32(p.height));
    var y = 0.0;
    var u = 0.0;
    var v = 0.0;
    var a = 1.0;
    if (p.mode == 0u) {
        y = textureLoad(t_y, px, 0).r;
        let c = textureSampleLevel(t_c1, samp, uv, 0.0);
        u = c.r;
        v = c.g;
    } else if (p.mode == 1u || p.mode == 2u) {
        let pair = px.x / 2;
        let t = textureLoad(t_y, vec2i(pair, px.y), 0);
        // The next pair, clamped to the last texel of the row.
        let last = max(i32(p.width / 2u) - 1, 0);
        let n = textureLoad(t_y, vec2i(min(pair + 1, last), px.y), 0);
        let odd = (px.x & 1) == 1;
        if (p.mode == 1u) {
            y = select(t.r, t.b, odd);
            u = select(t.g, (t.g + n.g) / 2.0, odd);
            v = select(t.a, (t.a + n.a) / 2.0, odd);
        } else {
            y = select(t.g, t.a, odd);
            u = select(t.r, (t.r + n.r) / 2.0, odd);
            v = select(t.b, (t.b + n.b) / 2.0, odd);
        }
    } else {
        y = textureLoad(t_y, px, 0).r;
        u = textureSampleLevel(t_c1, samp, uv, 0.0).r;
        v = textureSampleLevel(t_c2, samp, uv, 0.0).r;
        if (p.mode == 4u) {
            a = textureLoad(t_a, px, 0).r;
        }
    }
    let yy = (y - p.range.x) * p.range.y;
    let cu = (u - p.range.z) * p.range.w;
    let cv = (v - p.range.z) * p.range.w;
    let rgb = vec3f(yy + p.matrix.x * cv, yy + p.matrix.y * cu + p.matrix.z * cv,
                    yy + p.matrix.w * cu);
    return vec4f(clamp(rgb, vec3f(0.0), vec3f(1.0)), a);
}

@fragment fn fs(@builtin(position) position: vec4f) -> @location(0) vec4f {
    return convert(position);
}

fn srgb_decode(c: vec3f) -> vec3f {
    let low = c / 12.92;
    let high = pow((c + vec3f(0.055)) / 1.055, vec3f(2.4));
    return select(high, low, c <= vec3f(0.04045));
}

@fragment fn fs_srgb(@builtin(position) position: vec4f) -> @location(0) vec4f {
    let c = convert(position);
    return vec4f(srgb_decode(c.rgb), c.a);
}
)";

}  // namespace

std::string_view yuv_in_wgsl() {
    return code;
}

}  // namespace tandra::render
