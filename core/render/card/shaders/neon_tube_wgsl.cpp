#include "render/card/shaders/neon_tube_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view code = R"(
// x runs from 0 (the stroke's middle) to 1 (its edge).
fn tube_color(col: vec3f, x: f32, core: f32) -> vec3f {
    let hot = clamp(core, 0.0, 1.0) * exp(-5.0 * x * x);
    let rim = 1.0 - 0.28 * smoothstep(0.62, 1.0, x);
    return mix(col, vec3f(1.0), hot) * rim;
}

fn band_cover(a: f32, b: f32, d: f32, aa: f32) -> f32 {
    return clamp(0.5 - (d - b) / aa, 0.0, 1.0) * clamp(0.5 + (d - a) / aa, 0.0, 1.0);
}

// x runs from 0 (the middle) to 1 (the glass); facing is 0 to 1.
fn glass_color(col: vec3f, x: f32, core: f32, facing: f32) -> vec3f {
    let hot = clamp(core, 0.0, 1.0) * (1.0 - smoothstep(0.28, 0.46, x));
    var c = mix(col, mix(col, vec3f(1.0), 0.9), hot);
    c = c * (1.0 - 0.3 * smoothstep(0.74, 0.98, x));
    let glint = smoothstep(0.66, 0.82, x) * (1.0 - smoothstep(0.86, 1.0, x));
    return c + vec3f(0.62, 0.78, 1.0) * 0.22 * glint * clamp(facing, 0.0, 1.0);
}

// (halo, spill) at distance s from the glass.
fn tube_light(s: f32, t: f32, reach: f32) -> vec2f {
    let u = max(s, 0.0);
    let v = clamp(u / max(reach, 0.000001), 0.0, 1.0);
    let halo = 0.62 * exp(-u / max(0.75 * t, 0.000001)) * (1.0 - v);
    let spill = 0.5 * (1.0 - v) * (1.0 - v) * exp(-1.4 * v);
    return vec2f(halo, spill);
}

struct Tubes {
    cover: f32,
    glass: vec3f,
    s: f32,     // distance from the nearer tube's glass
    side: f32,  // +1 away from the layer, -1 toward it
    gap: f32,   // coverage of a twin's gap
}

fn tubes(d: f32, c: f32, t: f32, aa: f32, col: vec3f, core: f32, twin: bool,
         facing: f32) -> Tubes {
    let h = max(t / 2.0, 0.000001);
    var first = c;
    var second = c;
    var gap = 0.0;
    if twin {
        let g = max(t, 2.0 * aa);
        first = c - (t + g) / 2.0;
        second = c + (t + g) / 2.0;
        gap = band_cover(first + h, second - h, d, aa);
    }
    let m = select(first, second, abs(d - second) < abs(d - first));
    let off = d - m;
    var out: Tubes;
    out.s = abs(off) - h;
    out.side = select(-1.0, 1.0, off >= 0.0);
    out.cover = band_cover(m - h, m + h, d, aa);
    out.glass = glass_color(col, min(abs(off) / h, 1.0), core, select(0.0, facing, off >= 0.0));
    out.gap = gap;
    return out;
}
)";

}  // namespace

std::string_view neon_tube_wgsl() {
    return code;
}

}  // namespace tandra::render
