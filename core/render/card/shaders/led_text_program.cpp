#include "render/card/shaders/led_text_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view led_code_head = R"(
struct Led {
    grid: vec4f,
    look: vec4f,
    glow: vec4f,
    color: vec4f,
    background: vec4f,
}

@group(0) @binding(0) var pic: texture_2d<f32>;
@group(0) @binding(1) var smp: sampler;
@group(1) @binding(0) var<uniform> led: Led;

const glow_reach_cap: i32 = 8;

)";
constexpr std::string_view led_code_tail = R"(
// One lamp cell of the lamp texture per fragment.
@fragment fn cells(@builtin(position) p: vec4f) -> @location(0) vec4f {
    let cell = floor(p.xy);
    let size = vec2i(textureDimensions(pic));
    // The text picture may be smaller than its layout size: taps are scaled to it.
    let k = vec2f(size) / max(led.grid.xy, vec2f(1.0));
    let pitch = led.look.x;
    let n = i32(clamp(ceil(pitch * max(k.x, k.y)), 1.0, 24.0));
    var colour = vec3f(0.0);
    var alpha = 0.0;
    for (var j = 0; j < n; j++) {
        for (var i = 0; i < n; i++) {
            let tap = (cell + (vec2f(f32(i), f32(j)) + 0.5) / f32(n)) * pitch;
            if any(tap >= led.grid.xy) {
                continue;
            }
            let at = clamp(vec2i(floor(tap * k)), vec2i(0), size - vec2i(1));
            let t = textureLoad(pic, at, 0);
            colour += t.rgb * t.a;
            alpha += t.a;
        }
    }
    if alpha <= 0.0 {
        return vec4f(0.0);
    }
    return vec4f(colour / alpha, alpha / f32(n * n));
}

struct Lamp {
    light: f32,
    on: f32,
    colour: vec3f,
}

fn lamp(cell: vec2f) -> Lamp {
    var out: Lamp;
    out.light = 0.0;
    out.on = 0.0;
    out.colour = led.color.rgb;
    if any(cell < vec2f(0.0)) || any(cell >= led.grid.zw) {
        return out;
    }
    let t = textureLoad(pic, vec2i(cell), 0);
    let c = t.a;
    out.on = smoothstep(0.06, 0.1, c);
    // A lamp the letters only touch glows at 0.35, fully from 60 % covered.
    out.light = out.on * mix(0.35, 1.0, smoothstep(0.1, 0.6, c));
    if led.glow.z < 0.5 && c > 0.0 {
        out.colour = t.rgb;
    }
    return out;
}

@fragment fn dots(@builtin(position) p: vec4f) -> @location(0) vec4f {
    let x = p.xy;
    let pitch = led.look.x;
    let cell = floor(x / pitch);
    let centre = (cell + 0.5) * pitch;
    let m = clamp(led.look.y + 0.5 - length(x - centre), 0.0, 1.0);
    let here = lamp(cell);
    let on = m * here.light * led.color.a;
    let off = m * (1.0 - here.on) * led.look.z * led.color.a;
    var rgb = here.colour * on + led.color.rgb * off;
    var a = on + off;
    if led.look.w > 0.0 {
        let sigma = max(led.glow.x, 0.0001);
        let reach = clamp(i32(led.glow.y), 0, glow_reach_cap);
        var sum = vec3f(0.0);
        var gw = 0.0;
        for (var dy = -reach; dy <= reach; dy++) {
            for (var dx = -reach; dx <= reach; dx++) {
                let other = cell + vec2f(f32(dx), f32(dy));
                let near = lamp(other);
                if near.light > 0.0 {
                    let r = x - (other + 0.5) * pitch;
                    let w = near.light * exp(-dot(r, r) / (2.0 * sigma * sigma));
                    sum += near.colour * w;
                    gw += w;
                }
            }
        }
        if gw > 0.0 {
            // A field of lit lamps sums to about 2 pi sigma^2 / pitch^2: inside one the glow
            // fills the gaps to at most 0.45 of its strength.
            let norm = pitch * pitch / (6.2831853 * sigma * sigma);
            let ga = clamp(gw * norm * 0.45, 0.0, 1.0) * led.look.w * led.color.a;
            rgb += sum / gw * ga * (1.0 - a);
            a += ga * (1.0 - a);
        }
    }
    rgb += led.background.rgb * led.background.a * (1.0 - a);
    a += led.background.a * (1.0 - a);
    if a <= 0.0 {
        return vec4f(0.0);
    }
    return vec4f(rgb / a, a);
}
)";
constexpr std::string_view led_code =
    joined_text<led_code_head, full_screen_position_wgsl, led_code_tail>;

constexpr std::string_view overlay_code = R"(
@group(0) @binding(0) var tex: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

struct VsOut {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
}

@vertex fn vs(@location(0) pos: vec2f, @location(1) uv: vec2f) -> VsOut {
    var out: VsOut;
    out.pos = vec4f(pos, 0.0, 1.0);
    out.uv = uv;
    return out;
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let s = textureSample(tex, samp, v.uv);
    return vec4f(s.rgb * s.a, s.a);
}
)";

}  // namespace

std::string_view led_text_wgsl() {
    return led_code;
}

std::string_view input_overlay_wgsl() {
    return overlay_code;
}

}  // namespace tandra::render
