#include "render/card/shaders/layer_quad_program.h"

#include "render/card/shaders/neon_tube_wgsl.h"

namespace tandra::render {

namespace {

// Derivatives are taken before any branch on the look: they need uniform control flow.
constexpr std::string_view code = R"(
struct LookHalo {
    offset: vec2f,
    softness: f32,
    opacity: f32,
    color: vec4f,
}

struct Look {
    size: vec2f,
    border: f32,
    glow: f32,
    spin: f32,
    intensity: f32,
    shape: u32,
    ncolors: u32,
    part: u32,
    align: u32,
    style: u32,
    core: f32,
    tube: vec4f,
    radii: vec4f,
    colors: array<vec4f, 8>,
    halos: array<LookHalo, 4>,
    nhalos: u32,
}

@group(0) @binding(0) var tex: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;
@group(1) @binding(0) var<storage, read> looks: array<Look>;
@group(2) @binding(0) var clip_tex: texture_2d<f32>;
@group(2) @binding(1) var clip_samp: sampler;

struct VsIn {
    @location(0) pos: vec2f,
    @location(1) uv: vec2f,
    @location(2) color: vec4f,
    @location(3) premul: f32,
    @location(4) local: vec2f,
    @location(5) look: u32,
    @location(6) fx: vec4f,
}

struct VsOut {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
    // The tint in linear light, premultiplied by the opacity: one value over the whole quad.
    @location(1) @interpolate(flat, either) color: vec4f,
    @location(2) premul: f32,
    @location(3) local: vec2f,
    @location(4) @interpolate(flat, either) look: u32,
    @location(5) @interpolate(flat, either) blur: vec2f,
    @location(6) shade: f32,
}

fn lin(c: vec3f) -> vec3f {
    return select(pow((c + 0.055) / 1.055, vec3f(2.4)), c / 12.92, c <= vec3f(0.04045));
}

@vertex fn vs(v: VsIn) -> VsOut {
    let z = v.fx.z;
    var out: VsOut;
    out.pos = vec4f(v.pos.x * z, v.pos.y * z, 0.0, z);
    out.uv = v.uv;
    out.color = vec4f(lin(v.color.rgb) * v.color.a, v.color.a);
    out.premul = v.premul;
    out.local = v.local;
    out.look = v.look;
    out.blur = v.fx.xy;
    out.shade = v.fx.w;
    return out;
}

fn premultiplied(t: vec4f, premul: f32) -> vec4f {
    if premul > 1.5 {
        return vec4f(t.rgb, 1.0);
    }
    if premul > 0.5 {
        return t;
    }
    return vec4f(t.rgb * t.a, t.a);
}

fn corner_radius(p: vec2f, radii: vec4f) -> f32 {
    if p.x < 0.0 && p.y < 0.0 {
        return radii.x;
    }
    if p.x >= 0.0 && p.y < 0.0 {
        return radii.y;
    }
    if p.x >= 0.0 && p.y >= 0.0 {
        return radii.z;
    }
    return radii.w;
}

// Negative inside; p from the frame's centre, y down; h the half size.
fn outline_distance(p: vec2f, h: vec2f, shape: u32, radii: vec4f) -> f32 {
    if shape == 1u {
        return (length(p / h) - 1.0) * min(h.x, h.y);
    }
    var r = corner_radius(p, radii);
    if shape == 2u {
        r = min(h.x, h.y);
    }
    r = min(r, min(h.x, h.y));
    let q = abs(p) - h + vec2f(r);
    return length(max(q, vec2f(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

// 0 at the top, growing clockwise.
fn border_color(look: Look, p: vec2f) -> vec4f {
    if look.ncolors <= 1u {
        return look.colors[0];
    }
    let a = fract(atan2(p.x, -p.y) / 6.2831853 + 1.0 - look.spin);
    let x = a * f32(look.ncolors);
    let k = u32(floor(x)) % look.ncolors;
    return mix(look.colors[k], look.colors[(k + 1u) % look.ncolors], fract(x));
}

fn blurred(uv: vec2f, radius: vec2f, premul: f32) -> vec4f {
    var sum = premultiplied(textureSampleLevel(tex, samp, uv, 0.0), premul);
    for (var k = 1; k <= 6; k++) {
        let angle = 1.0471976 * f32(k);
        let at = uv + vec2f(cos(angle), sin(angle)) * 0.5 * radius;
        sum += 0.85 * premultiplied(textureSampleLevel(tex, samp, at, 0.0), premul);
    }
    for (var k = 7; k <= 12; k++) {
        let angle = 1.0471976 * f32(k) + 0.5235988;
        let at = uv + vec2f(cos(angle), sin(angle)) * radius;
        sum += 0.6 * premultiplied(textureSampleLevel(tex, samp, at, 0.0), premul);
    }
    return sum / 9.7;
}

// A quad drawn at exactly its picture's size, on whole pixels, reads each pixel's own texel: what
// filtered sampling gives there, for much less work on a card that samples on the processor.
fn picture_at(uv: vec2f) -> vec4f {
    if quad_exact {
        let size = vec2i(textureDimensions(tex));
        let at = vec2i(floor(uv * vec2f(size)));
        return textureLoad(tex, clamp(at, vec2i(0), size - vec2i(1)), 0);
    }
    return textureSample(tex, samp, uv);
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let plain = picture_at(v.uv);
    // One pixel's step across and down, in frame units. The outline's screen-space change is
    // taken by evaluating it there: a derivative of a value read from the look table would
    // differ where the rasteriser's helper pixels do not read storage (Mesa's llvmpipe gives
    // them zeros, so every quad on a triangle's edge would see a false edge). The derivatives
    // are taken here, in uniform control flow; the outline itself only for a quad with a look.
    let step_x = dpdx(v.local);
    let step_y = dpdy(v.local);

    var content: vec4f;
    if quad_effects && (v.blur.x > 0.0 || v.blur.y > 0.0) {
        content = blurred(v.uv, v.blur, v.premul);
    } else {
        content = premultiplied(plain, v.premul);
    }
    content *= v.color;
    content = vec4f(content.rgb * min(v.shade, 1.0) + vec3f(max(v.shade - 1.0, 0.0) * content.a),
                    content.a);

    var result = content;
    if quad_effects && v.look != 0u {
        let look = looks[v.look - 1u];
        let h = look.size / 2.0;
        let p = v.local - h;
        let d = outline_distance(p, h, look.shape, look.radii);
        let aa = max(abs(outline_distance(p + step_x, h, look.shape, look.radii) - d) +
                     abs(outline_distance(p + step_y, h, look.shape, look.radii) - d), 0.000001);
        // The tube's outline, with square corners kept round for an inset tube.
        let border_lo = select(select(-look.border, -look.border / 2.0, look.align == 1u), 0.0,
                               look.align == 0u);
        let tube_c = border_lo + look.border / 2.0;
        let tube_t = max(look.tube.x, aa);
        let twin = (look.style & 2u) != 0u;
        let extent = select(tube_t / 2.0, tube_t + max(tube_t, 2.0 * aa) / 2.0, twin);
        let raised = max(look.radii, vec4f(max(-tube_c, 0.0) + extent + tube_t));
        let tube_radii = select(look.radii, raised, look.shape == 0u);
        let d2 = outline_distance(p, h, look.shape, tube_radii);
        let gradient = vec2f(outline_distance(p + step_x, h, look.shape, tube_radii) - d2,
                             outline_distance(p + step_y, h, look.shape, tube_radii) - d2);
        let ad = max(abs(gradient.x) + abs(gradient.y), 0.000001);
        let facing = clamp(dot(gradient / max(length(gradient), 0.000001), vec2f(-0.6, -0.8)),
                           0.0, 1.0);
        result = shaped(look, p, h, d, aa, d2, ad, facing, content, v.color.a, tube_radii);
        result = over_halos(look, p, h, aa, result, v.color.a);
    }

    let mask_size = vec2i(textureDimensions(clip_tex));
    if quad_clipped && mask_size.x > 1 {
        let at = clamp(vec2i(v.pos.xy), vec2i(0), mask_size - vec2i(1));
        result *= textureLoad(clip_tex, at, 0).a;
    }
    return result;
}

fn shaped(look: Look, p: vec2f, h: vec2f, d: f32, aa: f32, d2: f32, ad: f32, facing: f32,
          picture: vec4f, opacity: f32, tube_radii: vec4f) -> vec4f {
    var content = picture * clamp(0.5 - d / aa, 0.0, 1.0);
    if look.part == 2u {
        content = vec4f(0.0);
    }
    if (look.border <= 0.0 && look.glow <= 0.0) || look.part == 1u {
        return content;
    }
    let col = lin(border_color(look, p).rgb);
    let strength = look.intensity * look.colors[0].a;
    let lo = select(select(-look.border, -look.border / 2.0, look.align == 1u), 0.0,
                    look.align == 0u);
    let hi = lo + look.border;
    if look.style != 0u {
        return tube_border(look, p, h, d2, ad, facing, content, opacity, col, lo, hi, aa,
                           tube_radii);
    }
    var ring = 0.0;
    if look.border > 0.0 {
        ring = clamp(0.5 - (d - hi) / aa, 0.0, 1.0) * clamp(0.5 + (d - lo) / aa, 0.0, 1.0);
    }
    var glow = 0.0;
    if look.glow > 0.0 {
        let x = max(d - hi, 0.0) / look.glow;
        glow = 0.75 * exp(-2.0 * x * x) * clamp(0.5 + (d - lo) / aa, 0.0, 1.0);
    }
    if look.align == 0u {
        let a = clamp(ring + glow * (1.0 - ring), 0.0, 1.0) * strength * opacity;
        return content + vec4f(col * a, a) * (1.0 - content.a);
    }
    // The picture is already faded by the opacity: the border over it is faded once.
    let rb = clamp(ring, 0.0, 1.0) * strength;
    let over = vec4f(col * rb * opacity, rb * opacity) + content * (1.0 - rb);
    let ga = clamp(glow * (1.0 - ring), 0.0, 1.0) * strength;
    return over + vec4f(col * ga, ga) * max(opacity - over.a, 0.0);
}

// The layer over its halos, each a soft copy of its shape moved by the halo's offset; a later
// halo lies under the earlier ones, as a later filter draws under what the earlier ones made.
fn over_halos(look: Look, p: vec2f, h: vec2f, aa: f32, top: vec4f, opacity: f32) -> vec4f {
    var result = top;
    for (var i = 0u; i < min(look.nhalos, 4u); i++) {
        let halo = look.halos[i];
        let d = outline_distance(p - halo.offset, h, look.shape, look.radii);
        // A soft edge fades over the softness each side of the outline; a hard one over a
        // pixel, as the picture's own edge.
        var cover = clamp(0.5 - d / aa, 0.0, 1.0);
        if halo.softness > aa {
            cover = 1.0 - smoothstep(-halo.softness, halo.softness, d);
        }
        let a = cover * clamp(halo.opacity, 0.0, 1.0) * opacity;
        result += vec4f(lin(halo.color.rgb) * a, a) * (1.0 - result.a);
    }
    return result;
}

fn tube_border(look: Look, p: vec2f, h: vec2f, d: f32, ad: f32, facing: f32, content: vec4f,
               opacity: f32, col: vec3f, lo: f32, hi: f32, aa: f32, radii: vec4f) -> vec4f {
    let t = max(look.tube.x, aa);
    let c = (lo + hi) / 2.0;
    let twin = (look.style & 2u) != 0u;
    let extent = select(t / 2.0, t + max(t, 2.0 * aa) / 2.0, twin);
    let lit = tubes(d, c, t, ad, col, look.core, twin, facing);
    let reach = max(hi - c - extent, 0.0) + 2.0 * look.glow + aa;
    var light = tube_light(lit.s, t, reach);
    if look.shape == 0u {
        let r = min(corner_radius(p, radii), min(h.x, h.y));
        let q = abs(p) - h + vec2f(r);
        let bend = smoothstep(-t, t / 2.0, min(q.x, q.y));
        if lit.side < 0.0 {
            light *= 1.0 + 0.3 * bend;
        }
    }
    light *= 1.0 - 0.85 * lit.gap;
    let halo = light.x;
    let spill = light.y;
    let lc = (mix(col, vec3f(1.0), 0.12) * halo + col * spill) / max(halo + spill, 0.000001);
    let la = clamp(halo + spill, 0.0, 1.0) * (1.0 - lit.cover);
    let s = look.intensity * look.colors[0].a;
    if look.align == 0u {
        let k = s * opacity;
        let a = clamp(lit.cover + la, 0.0, 1.0) * k;
        return content + vec4f((lit.glass * lit.cover + lc * la) * k, a) * (1.0 - content.a);
    }
    let rb = clamp(lit.cover, 0.0, 1.0) * s;
    let over = vec4f(lit.glass * rb * opacity, rb * opacity) + content * (1.0 - rb);
    let gs = la * s * opacity * (1.0 - rb);
    return vec4f(over.rgb + lc * gs, over.a + gs * (1.0 - over.a));
}
)";

}  // namespace

std::string layer_quad_wgsl(bool effects, QuadReads reads) {
    // Constants, so the compiler leaves the branches out of the plain programs altogether.
    const bool exact = !effects && reads == QuadReads::texel_for_texel;
    const bool clipped = effects || reads == QuadReads::clipped;
    std::string text = effects ? "const quad_effects = true;\n" : "const quad_effects = false;\n";
    text += exact ? "const quad_exact = true;\n" : "const quad_exact = false;\n";
    text += clipped ? "const quad_clipped = true;\n" : "const quad_clipped = false;\n";
    text += code;
    text += neon_tube_wgsl();
    return text;
}

}  // namespace tandra::render
