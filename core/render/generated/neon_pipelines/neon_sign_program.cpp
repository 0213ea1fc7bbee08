#include "render/generated/neon_pipelines/neon_sign_program.h"

#include <string>

#include "render/card/shaders/full_screen_vertex_wgsl.h"
#include "render/card/shaders/neon_tube_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view program = R"(
struct Pass {
    a: vec4f,
    b: vec4f,
    c: vec4f,
    d: vec4f,
    background: vec4f,
}

struct Levels {
    v: array<vec4f, 64>,
}

struct Tints {
    v: array<vec4f, 256>,
}

@group(0) @binding(0) var art: texture_2d<f32>;
@group(0) @binding(1) var lmap: texture_2d<f32>;
@group(0) @binding(2) var inp: texture_2d<f32>;
@group(0) @binding(3) var inp2: texture_2d<f32>;
@group(0) @binding(4) var smp: sampler;
@group(0) @binding(5) var<uniform> p: Pass;
@group(0) @binding(6) var<uniform> lv: Levels;
@group(0) @binding(7) var<uniform> tints: Tints;

struct Lit {
    colour: vec4f,
    letter: u32,
    across: f32,
    inside: bool,
}

// Pixel q of the grown picture: the artwork lies a.z pixels in from every side.
fn letter_at(q: vec2i) -> Lit {
    var out: Lit;
    out.colour = vec4f(0.0);
    out.letter = 0u;
    out.across = 1.0;
    out.inside = false;
    let m = i32(p.a.z);
    let at = q - vec2i(m, m);
    let size = vec2i(textureDimensions(art));
    if any(at < vec2i(0)) || any(at >= size) {
        return out;
    }
    out.inside = true;
    out.colour = textureLoad(art, at, 0);
    // The stand-in letter map never has the artwork's size, or has no letter where it does.
    if all(vec2i(textureDimensions(lmap)) == size) {
        let l = textureLoad(lmap, at, 0);
        if l.b > 0.5 {
            out.letter = u32(round(l.r * 255.0));
            out.across = l.g;
        }
    }
    if out.letter > 0u {
        let t = tints.v[out.letter - 1u];
        let peak = max(out.colour.r, max(out.colour.g, out.colour.b));
        out.colour = vec4f(mix(out.colour.rgb, t.rgb * peak, t.a), out.colour.a);
    }
    return out;
}

fn level_of(letter: u32) -> f32 {
    let i = letter - 1u;
    return lv.v[i / 4u][i % 4u];
}

fn neon_tube(colour: vec3f, x: f32, core: f32) -> vec3f {
    return tube_color(colour, x, core);
}

@fragment fn light(@builtin(position) pos: vec4f) -> @location(0) vec4f {
    let h = vec2i(floor(pos.xy)) * 2;
    var sum = vec4f(0.0);
    for (var k = 0; k < 4; k++) {
        let l = letter_at(h + vec2i(k & 1, k >> 1));
        if l.letter > 0u {
            let v = level_of(l.letter) * l.colour.a;
            sum += vec4f(l.colour.rgb * v, v);
        }
    }
    return sum * 0.25;
}

@fragment fn blur(@builtin(position) pos: vec4f) -> @location(0) vec4f {
    let own = p.b.xy;
    let uv = pos.xy / own;
    let direction = select(vec2f(0.0, 1.0 / own.y), vec2f(1.0 / own.x, 0.0), p.a.w <= 0.5);
    let sigma = max(p.a.x, 0.3);
    let taps = i32(p.a.y);
    var sum = vec4f(0.0);
    var weights = 0.0;
    for (var k = -taps; k <= taps; k++) {
        let x = f32(k) * p.a.z;
        let w = exp(-x * x / (2.0 * sigma * sigma));
        sum += textureSampleLevel(inp, smp, uv + direction * x, 0.0) * w;
        weights += w;
    }
    return sum / max(weights, 0.000001);
}

@fragment fn compose(@builtin(position) pos: vec4f) -> @location(0) vec4f {
    let q = vec2i(floor(pos.xy));
    let l = letter_at(q);
    let alpha = l.colour.a;
    var base = vec4f(l.colour.rgb * alpha, alpha);
    var tube = 0.0;
    if l.letter > 0u {
        tube = alpha;
        let lit = neon_tube(l.colour.rgb, l.across, p.c.x);
        let glass = l.colour.rgb * p.c.y;
        base = vec4f(mix(glass, lit, level_of(l.letter)) * alpha, alpha);
    }
    let uv = (vec2f(q) + 0.5) / p.b.xy;
    let halo = textureSampleLevel(inp, smp, uv, 0.0);
    let spill = textureSampleLevel(inp2, smp, uv, 0.0);
    let g = min((halo.rgb * p.c.w + spill.rgb * p.d.x) * p.c.z, vec3f(1.0));
    let ga = max(g.r, max(g.g, g.b));
    // The glow lies under a tube and over anything else.
    var out = vec4f(base.rgb + g * (1.0 - tube), base.a + ga * (1.0 - base.a));
    if p.a.w > 0.5 && l.inside {
        out += vec4f(p.background.rgb * p.background.a, p.background.a) * (1.0 - out.a);
    }
    return out;
}
)";

}  // namespace

std::string_view neon_sign_shader_source() {
    static const std::string text = std::string(full_screen_position_wgsl) + std::string(program) +
                                    std::string(neon_tube_wgsl());
    return text;
}

}  // namespace tandra::render
