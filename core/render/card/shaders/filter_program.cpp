#include "render/card/shaders/filter_program.h"

#include <cmath>
#include <string>
#include <string_view>

#include "render/card/shaders/full_screen_vertex_wgsl.h"
#include "render/card/shaders/neon_tube_wgsl.h"

namespace tandra::render {

namespace {

// The matte holds a guided filter's linear coefficients worked out on a small grid.
constexpr std::string_view matte_code = R"(
fn person_matte(m: vec4f, colour: vec3f, guided: bool) -> f32 {
    if !guided {
        return m.a;
    }
    return clamp(dot(m.rgb, colour) + m.a, 0.0, 1.0);
}
)";

constexpr std::string_view filter_code_head = R"(
struct Params {
    a: vec4f,
    b: vec4f,
    c: vec4f,
    d: vec4f,
    m0: vec4f,
    m1: vec4f,
    m2: vec4f,
    m3: vec4f,
}

@group(0) @binding(0) var tex: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;
@group(1) @binding(0) var<uniform> p: Params;
@group(2) @binding(0) var tex2: texture_2d<f32>;
@group(2) @binding(1) var samp2: sampler;
@group(3) @binding(0) var tex3: texture_2d<f32>;
@group(3) @binding(1) var samp3: sampler;

)";
constexpr std::string_view filter_code_tail = R"(
fn nonlinear(c: vec3f) -> vec3f {
    let curve = 1.055 * pow(max(c, vec3f(0.0)), vec3f(1.0 / 2.4)) - 0.055;
    return select(curve, 12.92 * c, c <= vec3f(0.0031308));
}

fn lin(c: vec3f) -> vec3f {
    return select(pow((max(c, vec3f(0.0)) + 0.055) / 1.055, vec3f(2.4)), c / 12.92,
                  c <= vec3f(0.04045));
}

fn luma(c: vec3f) -> f32 { return dot(c, vec3f(0.2126, 0.7152, 0.0722)); }

fn lightness(c: vec3f) -> f32 { return nonlinear(vec3f(luma(c))).x; }

fn hash(v: vec2f) -> f32 {
    return fract(sin(dot(v, vec2f(12.9898, 78.233))) * 43758.5453);
}

fn inside(uv: vec2f) -> bool {
    return all(uv >= vec2f(0.0)) && all(uv <= vec2f(1.0));
}

fn straight(uv: vec2f) -> vec4f {
    let t = textureSampleLevel(tex, samp, uv, 0.0);
    if p.a.y > 1.5 {
        return vec4f(t.rgb, 1.0);
    }
    if p.a.y > 0.5 {
        return vec4f(select(vec3f(0.0), t.rgb / t.a, t.a > 0.0), t.a);
    }
    return t;
}

fn premultiplied(uv: vec2f) -> vec4f {
    let s = straight(uv);
    return vec4f(s.rgb * s.a, s.a);
}

fn unpremultiply(c: vec4f) -> vec4f {
    return vec4f(select(vec3f(0.0), c.rgb / c.a, c.a > 0.0), c.a);
}

// Blur passes average premultiplied colour; with fading edges nothing comes from outside.
fn blur_sample(uv: vec2f) -> vec4f {
    if p.c.w > 0.5 && !inside(uv) {
        return vec4f(0.0);
    }
    return premultiplied(uv);
}

fn thermal(t: f32) -> vec3f {
    let stops = array<vec3f, 6>(vec3f(0.0, 0.0, 0.05), vec3f(0.1, 0.1, 0.9),
                                vec3f(0.85, 0.1, 0.8), vec3f(1.0, 0.15, 0.1),
                                vec3f(1.0, 0.9, 0.1), vec3f(1.0, 1.0, 1.0));
    let k = clamp(t, 0.0, 1.0) * 5.0;
    let i = i32(min(floor(k), 4.0));
    let f = select(fract(k), 1.0, k >= 5.0);
    return lin(mix(stops[i], stops[i + 1], f));
}

fn chroma_distance(uv: vec2f) -> f32 {
    let s = nonlinear(straight(uv).rgb);
    let cb = dot(s, vec3f(-0.100644, -0.338572, 0.439216)) + 0.501961;
    let cr = dot(s, vec3f(0.439216, -0.398942, -0.040274)) + 0.501961;
    return distance(p.b.xy, vec2f(cb, cr));
}

fn chroma_key(uv: vec2f) -> vec4f {
    let px = p.a.zw;
    let h = px / 2.0;
    let p0 = vec2f(px.x, h.y);
    let p1 = vec2f(h.x, -px.y);
    let d = (2.0 * (chroma_distance(uv - p0) + chroma_distance(uv + p0) +
                    chroma_distance(uv - p1) + chroma_distance(uv + p1)) +
             chroma_distance(uv)) / 9.0;
    let base = d - p.b.z;
    let full = pow(clamp(base / p.b.w, 0.0, 1.0), 1.5);
    let spill = pow(clamp(base / p.c.x, 0.0, 1.0), 1.5);
    let s = straight(uv);
    var rgb = mix(vec3f(luma(s.rgb)), s.rgb, spill);
    rgb = pow(max(rgb, vec3f(0.0)), vec3f(p.d.x)) * p.c.z + p.c.w;
    return vec4f(rgb, s.a * p.c.y * full);
}

fn colour_correction(uv: vec2f) -> vec4f {
    let s = straight(uv);
    let v = pow(max(s.rgb, vec3f(0.0)), vec3f(p.d.x));
    return v.r * p.m0 + v.g * p.m1 + v.b * p.m2 + s.a * p.m3;
}

fn effect_look(uv0: vec2f) -> vec4f {
    let look = i32(round(p.b.x));
    let amount = p.b.y;
    let t = p.b.z;
    let size = p.b.w;
    let texel = p.a.zw;
    let c1 = lin(p.c.xyz);
    let c2 = lin(p.d.yzw);
    var uv = uv0;
    if look == 7 {
        let block = max(size, 1.0) * texel;
        uv = (floor(uv / block) + 0.5) * block;
    } else if look == 8 {
        let d = uv - vec2f(0.5);
        let r = 2.0 * length(d);
        uv = vec2f(0.5) + d * (1.0 + size * amount * r * r) / (1.0 + size * amount);
    } else if look == 17 {
        uv.x += sin(12.0 * uv.y + 3.0 * t) * 0.04 * size;
        uv.y += sin(9.0 * uv.x + 2.2 * t) * 0.006 * size;
    } else if look == 18 {
        let beat = floor(24.0 * t);
        let offset = vec2f(hash(vec2f(beat, 1.0)) - 0.5, hash(vec2f(beat, 2.0)) - 0.5) * 2.0 * size;
        uv -= offset * texel;
    } else if look == 12 {
        let row = floor(24.0 * uv.y);
        let beat = floor(8.0 * t);
        uv.x += step(0.8, hash(vec2f(row, beat))) * (hash(vec2f(beat, row)) - 0.5) * 0.08 * amount;
    }
    let s = straight(uv);
    var rgb = s.rgb;
    var a = s.a;
    let y = luma(rgb);
    switch look {
        case 0: { rgb = vec3f(y); }
        case 1: { rgb = lin(vec3f(1.0, 0.89, 0.71)) * y * 1.1; }
        case 2: { rgb = mix(c1, c2, smoothstep(0.0, 1.0, lightness(rgb))); }
        case 3: { rgb = c1 * y * 1.6; }
        case 4: { rgb = lin(vec3f(1.0) - nonlinear(rgb)); }
        case 5: { rgb = thermal(lightness(rgb)); }
        case 6: {
            let levels = max(size, 2.0);
            rgb = lin(floor(nonlinear(rgb) * levels + 0.5) / levels);
        }
        case 9: {
            rgb = vec3f(straight(uv + vec2f(3.0 * texel.x, 0.0)).r, rgb.g,
                        straight(uv - vec2f(3.0 * texel.x, 0.0)).b);
            rgb = rgb * (0.82 + 0.18 * sin(uv0.y / texel.y * 3.14159)) +
                  (hash(512.0 * uv0 + vec2f(37.0 * t, 11.0 * t)) - 0.5) * 0.08;
        }
        case 10: {
            let roll = 0.75 + 0.25 * sin(160.0 * uv0.y - 4.0 * t);
            let flicker = 0.9 + 0.1 * sin(37.0 * t);
            rgb = c1 * (0.25 + lightness(rgb)) * roll * flicker;
            a = a * (0.55 + 0.35 * roll);
        }
        case 11: {
            var mean = vec3f(0.0);
            for (var k = 0; k < 8; k++) {
                let angle = f32(k) * 0.7853982;
                mean += straight(uv + vec2f(cos(angle), sin(angle)) * 6.0 * texel).rgb;
            }
            rgb = mix(rgb, mean / 8.0, 0.6) * 1.25 + 0.04;
            a = a * 0.6;
        }
        case 12: {
            let split = 6.0 * texel.x * amount;
            rgb = vec3f(straight(uv + vec2f(split, 0.0)).r, rgb.g,
                        straight(uv - vec2f(split, 0.0)).b);
        }
        case 13: {
            let d = distance(uv0, vec2f(0.5)) * 1.41421;
            rgb = rgb * (1.0 - 0.85 * smoothstep(0.35, 1.0, d));
        }
        case 14: {
            let l = luma(straight(uv - vec2f(8.0 * texel.x, 0.0)).rgb);
            let r = luma(straight(uv + vec2f(8.0 * texel.x, 0.0)).rgb);
            rgb = vec3f(l, r, r);
        }
        case 15: {
            let dx = luma(straight(uv + vec2f(texel.x, 0.0)).rgb) -
                     luma(straight(uv - vec2f(texel.x, 0.0)).rgb);
            let dy = luma(straight(uv + vec2f(0.0, texel.y)).rgb) -
                     luma(straight(uv - vec2f(0.0, texel.y)).rgb);
            let edge = clamp(4.0 * sqrt(dx * dx + dy * dy), 0.0, 1.0);
            rgb = lin(vec3f(1.0 - edge));
        }
        case 16: {
            let ph = fract(t / max(size, 0.3)) * 2.6 - 0.8;
            let d = (uv0.x + 0.5 * uv0.y) / 1.5 - ph;
            rgb = rgb + c1 * exp(-d * d / 0.0012) * 0.55;
        }
        case 19: {
            let dip = step(0.86, hash(vec2f(floor(14.0 * t), 3.0))) * 0.65;
            rgb = rgb * (1.0 - dip - 0.04 * sin(50.0 * t));
        }
        case 20: {
            let k = 0.5 + 0.5 * sin(t * 6.28318 / max(size, 0.2));
            rgb = rgb * (1.0 + 0.6 * k);
        }
        case 21: {
            let h = fract(0.6 * uv0.x + 0.2 * uv0.y - t / max(size, 0.5));
            let hue = clamp(abs(fract(vec3f(h) + vec3f(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0,
                            vec3f(0.0), vec3f(1.0));
            rgb = lin(mix(vec3f(1.0), hue, 0.8) * nonlinear(vec3f(y)).x);
        }
        case 22: {
            let progress = clamp(fract(t / max(size, 0.3)) * 1.35, 0.0, 1.0) * 1.06;
            a = a * (1.0 - smoothstep(progress - 0.06, progress, uv0.x));
        }
        default: {}
    }
    return mix(straight(uv0), vec4f(rgb, a), amount);
}

fn to_hsv(c: vec3f) -> vec3f {
    let k = vec4f(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    let q1 = mix(vec4f(c.b, c.g, k.w, k.z), vec4f(c.g, c.b, k.x, k.y), step(c.b, c.g));
    let q = mix(vec4f(q1.x, q1.y, q1.w, c.r), vec4f(c.r, q1.y, q1.z, q1.x), step(q1.x, c.r));
    let d = q.x - min(q.w, q.y);
    return vec3f(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

fn from_hsv(c: vec3f) -> vec3f {
    let k = vec4f(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
    let q = abs(fract(vec3f(c.x) + k.xyz) * 6.0 - vec3f(k.w));
    return c.z * mix(vec3f(k.x), clamp(q - vec3f(k.x), vec3f(0.0), vec3f(1.0)), c.y);
}

fn colour_grade(uv: vec2f) -> vec4f {
    let s = straight(uv);
    var v = nonlinear(s.rgb);
    v = vec3f(1.0) - (vec3f(1.0) - v) * p.b.xyz;
    v = pow(abs(v), vec3f(p.b.w, p.c.x, p.c.y)) * sign(v);
    v = v * vec3f(p.c.z, p.c.w, p.d.x);
    v = v + p.d.yzw;
    var value = 0.0;
    if p.m0.w < 0.5 {
        value = max(v.r, max(v.g, v.b));
    } else if p.m0.w < 1.5 {
        value = (max(v.r, max(v.g, v.b)) + min(v.r, min(v.g, v.b))) / 2.0;
    } else {
        value = luma(v);
    }
    let mode = i32(round(p.m1.w));
    let e = p.m2.w;
    if mode == 1 {
        value = 1.0 - exp2(-1.442695 * value * e);
    } else if mode == 2 {
        value = 1.0 - exp2(-1.442695 * value * value * e * e);
    } else if mode == 3 {
        value = (log2(max(value, 0.000001)) + 2.0) / 2.333333;
    } else if mode >= 4 {
        value = (log2(max(value, 0.000001)) / 3.321928 + 1.0) / 2.0;
    }
    var tint = mix(p.m0.xyz, p.m1.xyz, 2.0 * value);
    if value > 0.5 {
        tint = mix(p.m1.xyz, p.m2.xyz, 2.0 * value - 1.0);
    }
    v = v * tint;
    var hsv = to_hsv(v);
    hsv = vec3f(hsv.x + p.m3.x, hsv.y * p.m3.y, hsv.z * p.m3.z);
    v = from_hsv(hsv);
    v = (v - 0.5) * p.m3.w + 0.5;
    return vec4f(lin(clamp(v, vec3f(0.0), vec3f(1.0))), s.a);
}

fn develop(uv: vec2f) -> vec4f {
    let s = straight(uv);
    let t = p.b.x;
    if p.b.w > 0.5 {
        let bright = nonlinear(vec3f(luma(s.rgb))).x;
        let lead = clamp(1.2 * t - 0.2 * (1.0 - bright), 0.0, 1.0);
        let k = pow(smoothstep(0.0, 1.0, lead), 2.2);
        var rgb = s.rgb * k;
        let glow = p.c.x;
        if glow > 0.0 {
            let w = 1.0 / p.a.z;
            let spin = hash(uv * vec2f(w, 1.0 / p.a.w)) * 6.2831853;
            var halo = vec3f(0.0);
            var total = 0.0;
            for (var r = 0; r < 3; r++) {
                let fr = f32(r);
                let radius = w * (0.006 + 0.008 * fr + 0.002 * fr * fr);
                let weight = 1.0 - 0.25 * fr;
                for (var i = 0; i < 12; i++) {
                    let angle = f32(i) * 0.5235988 + spin + 0.17 * fr;
                    let tap = straight(uv + vec2f(cos(angle), sin(angle)) * radius * p.a.zw).rgb;
                    halo += weight * tap * smoothstep(0.25, 0.9, luma(tap));
                    total += weight;
                }
            }
            halo /= total;
            let swell = sin(3.14159265 * t) * smoothstep(0.0, 0.35, t);
            rgb += halo * glow * 1.6 * swell * sqrt(k);
        }
        return vec4f(rgb, s.a);
    }
    let y = luma(s.rgb);
    let dark = 1.0 - nonlinear(vec3f(y)).x;
    let milky = lin(vec3f(0.80, 0.84, 0.84));
    let start = mix(vec3f(y), milky, p.b.z);
    let tone = smoothstep(0.0, 1.0, clamp(1.7 * t - 0.7 * (1.0 - dark), 0.0, 1.0));
    let grey = mix(start, vec3f(y), tone);
    let c = smoothstep(0.3, 0.8, t);
    let bloom = sin(3.14159265 * clamp((t - 0.3) / 0.7, 0.0, 1.0));
    let warm = s.rgb * (vec3f(1.0) + p.b.y * 0.22 * bloom * vec3f(1.0, 0.4, -0.45));
    let rich = max(mix(vec3f(luma(warm)), warm, 1.0 + 0.3 * p.b.y * bloom), vec3f(0.0));
    let rgb = mix(mix(grey, rich, c), s.rgb, smoothstep(0.85, 1.0, t));
    return vec4f(rgb, s.a);
}

fn held_under(rgb0: vec3f, ceiling: f32) -> vec3f {
    var rgb = rgb0;
    let top = max(rgb.r, max(rgb.g, rgb.b));
    if top > 1.0 {
        rgb = rgb / top;
    }
    let l = luma(rgb);
    if l > ceiling {
        rgb = rgb * (ceiling / l);
    }
    return rgb;
}

fn ambient_tint(rgb: vec3f, tint: vec3f, amount: f32) -> vec3f {
    let lit = tint * (luma(rgb) + p.c.y);
    return held_under(mix(rgb, lit, amount), p.c.x);
}

fn ambient_by_position(uv: vec2f) -> vec4f {
    let s = straight(uv);
    let count = i32(min(p.c.z, 8.0));
    if count <= 0 {
        return s;
    }
    let q = vec2f(p.m0.x * uv.x + p.m0.z * uv.y + p.m1.x, p.m0.y * uv.x + p.m0.w * uv.y + p.m1.y);
    var distances = array<f32, 8>(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    var nearest = 1e30;
    for (var i = 0; i < count; i++) {
        let box = textureLoad(tex2, vec2i(i, 1), 0);
        let d = length(max(max(box.xy - q, q - box.zw), vec2f(0.0)));
        distances[i] = d;
        nearest = min(nearest, d);
    }
    var sum = vec3f(0.0);
    var total = 0.0;
    for (var i = 0; i < count; i++) {
        let tint = textureLoad(tex2, vec2i(i, 0), 0);
        let w = exp(-(distances[i] - nearest) / max(p.c.w, 0.000001));
        sum += ambient_tint(s.rgb, tint.rgb, tint.a) * w;
        total += w;
    }
    return vec4f(held_under(sum / total, p.c.x), s.a);
}

fn mask_and_blend(uv: vec2f) -> vec4f {
    let m = textureSampleLevel(tex2, samp2, clamp(uv * p.b.xy + p.b.zw, vec2f(0.0), vec2f(1.0)),
                               0.0);
    let s = straight(uv) * p.c;
    let kind = p.d.y;
    if kind < 0.5 {
        return vec4f(s.rgb, s.a * m.a);
    }
    if kind < 1.5 {
        return vec4f(s.rgb, s.a * (m.r + m.g + m.b) / 3.0);
    }
    if kind < 2.5 {
        return vec4f(clamp(s.rgb * m.rgb, vec3f(0.0), vec3f(1.0)), s.a);
    }
    if kind < 3.5 {
        return vec4f(clamp(s.rgb + m.rgb, vec3f(0.0), vec3f(1.0)), s.a);
    }
    return vec4f(clamp(s.rgb - m.rgb, vec3f(0.0), vec3f(1.0)), s.a);
}

fn one_direction_blur(uv: vec2f) -> vec4f {
    let step_uv = p.b.xy;
    let sigma = p.b.z;
    let n = i32(clamp(floor(p.b.w), 0.0, f32(taps_cap)));
    var sum = blur_sample(uv);
    var total = 1.0;
    for (var k = 1; k <= n; k++) {
        let fk = f32(k);
        var w = exp(-fk * fk / (2.0 * sigma * sigma));
        if p.c.x > 0.5 {
            w = clamp(sigma - fk + 1.0, 0.0, 1.0);
        }
        sum += w * (blur_sample(uv + fk * step_uv) + blur_sample(uv - fk * step_uv));
        total += 2.0 * w;
    }
    return unpremultiply(sum / total);
}

fn turn(v: vec2f, angle: f32) -> vec2f {
    let c = cos(angle);
    let s = sin(angle);
    return vec2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

fn directional_blur(uv: vec2f) -> vec4f {
    let kind = p.b.x;
    let gap = p.b.y;
    let n = i32(clamp(floor(p.b.z), 0.0, f32(taps_cap)));
    let box = p.b.w > 0.5;
    let centre = p.c.xy;
    let sigma = p.c.z;
    let texel = p.a.zw;
    let aspect = p.d.w;
    var sum = blur_sample(uv);
    var total = 1.0;
    for (var k = 1; k <= n; k++) {
        let fk = f32(k);
        let t = fk / f32(n);
        if kind < 0.5 {
            let d = fk * gap;
            let off = p.d.yz * d * texel;
            let w = select(exp(-d * d / (2.0 * sigma * sigma)), 1.0, box);
            sum += w * (blur_sample(uv + off) + blur_sample(uv - off));
            total += 2.0 * w;
        } else if kind < 1.5 {
            // In pixel-square space, so circles stay round.
            let angle = t * p.d.y;
            let rel = (uv - centre) * vec2f(aspect, 1.0);
            let one = turn(rel, angle);
            let other = turn(rel, -angle);
            let w = select(exp(-angle * angle / (2.0 * p.d.z * p.d.z)), 1.0, box);
            sum += w * (blur_sample(vec2f(one.x / aspect, one.y) + centre) +
                        blur_sample(vec2f(other.x / aspect, other.y) + centre));
            total += 2.0 * w;
        } else {
            let dist = distance(uv, centre);
            var dir = vec2f(0.0);
            if dist > 0.0 {
                dir = normalize(uv - centre);
            }
            let d = fk * gap;
            let off = dir * texel * d * dist;
            let w = select(exp(-d * d / (2.0 * sigma * sigma)), 1.0, box);
            sum += w * (blur_sample(uv + off) + blur_sample(uv - off));
            total += 2.0 * w;
        }
    }
    return unpremultiply(sum / total);
}

fn region_blur_mix(uv: vec2f) -> vec4f {
    let box_min = p.m0.xy;
    let box_max = p.m0.zw;
    let local = (uv - box_min) / max(box_max - box_min, vec2f(0.000001));
    let feather = p.c.x;
    var cover = 0.0;
    if feather > 1e-8 {
        let h = feather / 2.0;
        let ramps = vec4f(local.x - p.b.x, local.y - p.b.y, p.b.z - local.x, p.b.w - local.y);
        let r = clamp((ramps + vec4f(h)) / feather + vec4f(p.c.y), vec4f(0.0), vec4f(1.0));
        cover = min(min(r.x, r.y), min(r.z, r.w));
    } else if local.x >= p.b.x && local.x <= p.b.z && local.y >= p.b.y && local.y <= p.b.w {
        cover = 1.0;
    }
    if p.c.z > 0.5 {
        cover = 1.0 - cover;
    }
    let blurred = textureSampleLevel(tex2, samp2, uv, 0.0);
    return unpremultiply(mix(premultiplied(uv), blurred, cover));
}

fn background_removal(uv: vec2f) -> vec4f {
    let s = straight(uv);
    let m = textureSampleLevel(tex2, samp2, uv, 0.0);
    let person = person_matte(m, nonlinear(s.rgb), p.b.w > 0.5);
    let k = smoothstep(p.b.x - p.b.y, p.b.x, person);
    let behind = p.b.z;
    if behind < 0.5 {
        return vec4f(s.rgb, s.a * k);
    }
    if behind < 1.5 {
        let background = unpremultiply(textureSampleLevel(tex3, samp3, uv, 0.0));
        return vec4f(mix(background.rgb, s.rgb, k), s.a);
    }
    if behind < 2.5 {
        return vec4f(mix(lin(p.c.rgb), s.rgb, k), s.a * mix(p.c.a, 1.0, k));
    }
    return vec4f(s.rgb, s.a * (1.0 - k));
}

fn texel_alpha(at: vec2i) -> f32 {
    let last = vec2i(textureDimensions(tex)) - vec2i(1);
    let a = textureLoad(tex, clamp(at, vec2i(0), last), 0).a;
    return select(a, 1.0, p.a.y > 1.5);
}

// Keeps a clipping mask inside its base's edge.
fn erosion(pixel: vec2i) -> vec4f {
    let step_px = vec2i(p.b.xy);
    let radius = clamp(p.b.w, 0.0, f32(erosion_cap));
    let n = i32(floor(radius));
    var m = texel_alpha(pixel);
    for (var k = 1; k <= n; k++) {
        m = min(m, min(texel_alpha(pixel + k * step_px), texel_alpha(pixel - k * step_px)));
    }
    let f = radius - floor(radius);
    if f > 0.0 {
        let further = min(texel_alpha(pixel + (n + 1) * step_px),
                          texel_alpha(pixel - (n + 1) * step_px));
        m = mix(m, min(m, further), f);
    }
    return vec4f(1.0, 1.0, 1.0, m);
}

fn grid_cell_mean(uv: vec2f) -> vec4f {
    let cell = p.b.xy;
    let n = i32(clamp(floor(p.b.z), 1.0, f32(grid_cap)));
    let origin = uv - cell / 2.0;
    var sum = vec4f(0.0);
    for (var j = 0; j < n; j++) {
        for (var i = 0; i < n; i++) {
            sum += blur_sample(origin + (vec2f(f32(i), f32(j)) + 0.5) / f32(n) * cell);
        }
    }
    return unpremultiply(sum / f32(n * n));
}

// Texels fetched one by one, so a wrapped seam stays seamless.
fn scroll_texel(q: vec2i, size: vec2i) -> vec4f {
    var at = q;
    if p.c.x > 0.5 {
        at = ((at % size) + size) % size;
    } else if any(at < vec2i(0)) || any(at >= size) {
        return vec4f(0.0);
    }
    let t = textureLoad(tex, at, 0);
    if p.a.y > 1.5 {
        return vec4f(t.rgb, 1.0);
    }
    if p.a.y > 0.5 {
        return t;
    }
    return vec4f(t.rgb * t.a, t.a);
}

fn scroll(uv: vec2f) -> vec4f {
    let size = vec2i(p.c.zw);
    let at = (uv * p.b.zw + p.b.xy) * p.c.zw - 0.5;
    let base = floor(at);
    let f = at - base;
    let q = vec2i(base);
    let top = mix(scroll_texel(q, size), scroll_texel(q + vec2i(1, 0), size), f.x);
    let bottom = mix(scroll_texel(q + vec2i(0, 1), size), scroll_texel(q + vec2i(1, 1), size), f.x);
    return unpremultiply(mix(top, bottom, f.y));
}

fn neon_lit(uv: vec2f) -> vec4f {
    let t = straight(uv);
    let g = textureSampleLevel(tex2, samp2, uv, 0.0) * p.b.y;
    let colour = t.rgb * t.a + g.rgb * (1.0 - t.a);
    let alpha = t.a + g.a * (1.0 - t.a);
    return vec4f(colour / max(alpha, 0.00001), alpha * clamp(p.b.x, 0.0, 1.0));
}

fn ellipse_distance(q: vec2f, ab: vec2f) -> f32 {
    let k1 = length(q / (ab * ab));
    if k1 < 0.000001 {
        return -min(ab.x, ab.y);
    }
    let k0 = length(q / ab);
    return k0 * (k0 - 1.0) / k1;
}

// Negative inside; lengths divided by f per axis.
fn blur_box_distance(pos: vec2f, h: vec2f, f: vec2f) -> f32 {
    let shape = i32(round(p.m3.x));
    if shape == 1 {
        return ellipse_distance(pos / f, h / f);
    }
    var r = min(h.x, h.y);
    if shape == 0 {
        var corner = p.m2.w;
        if pos.x < 0.0 && pos.y < 0.0 {
            corner = p.m2.x;
        } else if pos.x >= 0.0 && pos.y < 0.0 {
            corner = p.m2.y;
        } else if pos.x >= 0.0 && pos.y >= 0.0 {
            corner = p.m2.z;
        }
        r = clamp(corner, 0.0, r);
    }
    let a = abs(pos);
    let w = a - (h - vec2f(r));
    if r > 0.0 && w.x > 0.0 && w.y > 0.0 {
        return ellipse_distance(w / f, vec2f(r) / f);
    }
    return max((a.x - h.x) / f.x, (a.y - h.y) / f.y);
}

// The last pass of a blur box layer; the tint and light are laid on in sRGB values.
fn blur_box(uv: vec2f) -> vec4f {
    let box = max(p.b.xy, vec2f(1.0));
    var at = uv;
    if p.d.w > 0.0 {
        at = (floor(uv * box / p.d.w) + 0.5) * p.d.w / box;
    }
    let src = vec2f(dot(p.m0.xyz, vec3f(at, 1.0)), dot(p.m1.xyz, vec3f(at, 1.0)));
    let under = textureSampleLevel(tex, samp, src, 0.0);
    let t = clamp(p.c.w, 0.0, 1.0);
    let alpha = under.a * (1.0 - t) + t;
    var g = vec3f(0.0);
    if alpha > 0.0 {
        g = (nonlinear(unpremultiply(under).rgb) * under.a * (1.0 - t) + p.c.rgb * t) / alpha;
    }
    let brightness = p.d.y;
    if brightness > 0.0 {
        g = g + (vec3f(1.0) - g) * brightness;
    } else {
        g = g * (1.0 + brightness);
    }
    let colour = vec4f(lin(g) * alpha, alpha);
    let pos = uv * box - box / 2.0;
    let half = box / 2.0;
    var cover = clamp(0.5 - blur_box_distance(pos, half, vec2f(1.0)), 0.0, 1.0);
    let fe = min(p.m3.yz, half);
    if fe.x >= 0.5 || fe.y >= 0.5 {
        let inward = -blur_box_distance(pos, half, max(fe, vec2f(0.5)));
        cover = min(cover, smoothstep(0.0, 1.0, clamp(inward, 0.0, 1.0)));
    }
    return unpremultiply(colour * cover * clamp(p.d.z, 0.0, 1.0));
}

// Coverage of a texel for the outline distance; inside distances measure from what is not the
// picture, and everything past the picture's edge counts as that.
fn edge_coverage(q: vec2i, inside_out: bool) -> f32 {
    let size = vec2i(textureDimensions(tex));
    if any(q < vec2i(0)) || any(q >= size) {
        return select(0.0, 1.0, inside_out);
    }
    let a = select(textureLoad(tex, q, 0).a, 1.0, p.a.y > 1.5);
    return select(a, 1.0 - a, inside_out);
}

// The faint outskirts of a soft edge do not move the edge.
fn on_edge(q: vec2i, c: f32, inside_out: bool) -> bool {
    if c >= 0.5 {
        return true;
    }
    if c <= 0.002 {
        return false;
    }
    return edge_coverage(q + vec2i(1, 0), inside_out) >= 0.5 ||
           edge_coverage(q - vec2i(1, 0), inside_out) >= 0.5 ||
           edge_coverage(q + vec2i(0, 1), inside_out) >= 0.5 ||
           edge_coverage(q - vec2i(0, 1), inside_out) >= 0.5;
}

// Distance textures store v from 0 to 1 as lin(v) in an sRGB target, so they hold round(255 v).
fn outline_across(pixel: vec2i) -> vec4f {
    let inside_out = p.b.x > 0.5;
    let reach = min(i32(p.b.y), reach_cap);
    var best = 1e9;
    var best_offset = 0;
    var best_cover = 0.0;
    var found = false;
    for (var r = 0; r <= reach; r++) {
        if f32(r) - 1.0 >= best {
            break;
        }
        for (var side = 0; side < 2; side++) {
            if r == 0 && side == 1 {
                break;
            }
            let offset = select(-r, r, side == 0);
            let q = pixel + vec2i(offset, 0);
            let c = edge_coverage(q, inside_out);
            if on_edge(q, c, inside_out) && f32(r) - c < best {
                best = f32(r) - c;
                best_offset = offset;
                best_cover = c;
                found = true;
            }
        }
    }
    return vec4f(lin(vec3f((f32(best_offset) + 128.0) / 255.0, best_cover, 0.0)).xy,
                 select(0.0, 1.0, found), 1.0);
}

fn outline_down(pixel: vec2i) -> vec4f {
    let inside_out = p.b.x > 0.5;
    let reach = min(i32(p.b.y), reach_cap);
    let rows = i32(textureDimensions(tex).y);
    var best = f32(reach) + 1.0;
    for (var r = 0; r <= reach; r++) {
        if f32(r) - 0.5 >= best {
            break;
        }
        for (var side = 0; side < 2; side++) {
            if r == 0 && side == 1 {
                break;
            }
            let y = pixel.y + select(-r, r, side == 0);
            let fr = f32(r);
            if y < 0 || y >= rows {
                if inside_out {
                    best = min(best, fr + 0.5 - 1.0);
                }
                continue;
            }
            let t = nonlinear(textureLoad(tex, vec2i(pixel.x, y), 0).rgb);
            if t.b < 0.5 {
                continue;
            }
            let dx = round(255.0 * t.r) - 128.0;
            // A half-covered pixel sits on the edge.
            best = min(best, sqrt(dx * dx + fr * fr) + 0.5 - t.g);
        }
    }
    let e = clamp(best + 1.0, 0.0, 254.99);
    return vec4f(lin(vec3f(floor(e) / 255.0, fract(e), 0.0)).xy, 0.0, 1.0);
}

fn stored_distance(t: texture_2d<f32>, pixel: vec2i) -> f32 {
    let last = vec2i(textureDimensions(t)) - vec2i(1);
    let v = nonlinear(textureLoad(t, clamp(pixel, vec2i(0), last), 0).rgb);
    return round(255.0 * v.r) + v.g - 1.0;
}

fn outline_cover(w: f32, d: f32) -> f32 {
    if w <= 0.0 {
        return 0.0;
    }
    let s = p.b.z;
    if s < 0.5 {
        return clamp(w + 0.5 - d, 0.0, 1.0);
    }
    return 1.0 - smoothstep(w - s / 2.0, w + s / 2.0, d);
}

fn outline(uv: vec2f, pixel: vec2i) -> vec4f {
    let k = clamp(p.b.w * p.c.w, 0.0, 1.0);
    let col = lin(p.c.rgb);
    let s = straight(uv);
    var rgb = s.rgb;
    if p.b.y > 0.0 {
        rgb = mix(rgb, col, outline_cover(p.b.y, stored_distance(tex3, pixel)) * k);
    }
    var ko = 0.0;
    if p.b.x > 0.0 {
        ko = outline_cover(p.b.x, stored_distance(tex2, pixel)) * k;
    }
    // The outside band lies under the picture.
    let alpha = s.a + ko * (1.0 - s.a);
    return vec4f((rgb * s.a + col * ko * (1.0 - s.a)) / max(alpha, 0.00001), alpha);
}

fn neon_base(uv: vec2f) -> vec3f {
    let kind = i32(round(p.b.w));
    if kind == 0 {
        return straight(uv).rgb;
    }
    if kind == 1 {
        return lin(p.c.rgb);
    }
    let dir = p.m1.xy;
    let span = max(abs(dir.x) + abs(dir.y), 0.0001) / 2.0;
    let t = clamp(dot(uv - vec2f(0.5), dir) / span / 2.0 + 0.5, 0.0, 1.0);
    return mix(lin(p.c.rgb), lin(p.m0.xyz), t);
}

// The colour of the nearest covered edge, for the glow outside the shape.
fn neon_edge(uv: vec2f, d: f32) -> vec3f {
    var sum = vec3f(0.0);
    var alpha = 0.0;
    for (var k = 0; k < 12; k++) {
        let angle = f32(k) * 0.5235988;
        for (var i = 0; i < 3; i++) {
            let at = clamp(uv + vec2f(cos(angle), sin(angle)) * (d + 0.75 + f32(i)) * p.a.zw,
                           vec2f(0.0), vec2f(1.0));
            let s = straight(at);
            sum += s.rgb * s.a;
            alpha += s.a;
        }
    }
    if alpha <= 0.0001 {
        return vec3f(1.0);
    }
    return sum / alpha;
}

fn neon_signed_distance(pixel: vec2i) -> f32 {
    let last = vec2i(textureDimensions(tex)) - vec2i(1);
    let a = select(textureLoad(tex, clamp(pixel, vec2i(0), last), 0).a, 1.0, p.a.y > 1.5);
    if a >= 0.5 {
        return -stored_distance(tex3, pixel);
    }
    return stored_distance(tex2, pixel);
}

fn neon_shape(uv: vec2f, pixel: vec2i) -> vec4f {
    let s = straight(uv);
    let half = max(p.b.y / 2.0, 0.5);
    if p.b.x < 0.5 {
        if s.a <= 0.0 {
            return vec4f(0.0);
        }
        let depth = max(stored_distance(tex3, pixel), 0.0);
        let x = 1.0 - clamp(depth / half, 0.0, 1.0);
        return vec4f(tube_color(neon_base(uv), x, p.b.z), s.a);
    }
    let sd = neon_signed_distance(pixel);
    let t = max(p.d.y, 1.0);
    let h = t / 2.0;
    let cover = clamp(h + 0.5 - abs(sd), 0.0, 1.0);
    let light = tube_light(abs(sd) - h, t, max(half - h, 1.0));
    let la = clamp(light.x + light.y, 0.0, 1.0) * (1.0 - cover);
    if cover <= 0.0 && la <= 0.002 {
        return vec4f(0.0);
    }
    var base = neon_base(uv);
    if i32(round(p.b.w)) == 0 && s.a < 0.5 {
        base = neon_edge(uv, max(sd, 0.0));
    }
    // The screen gradient of the signed distance, one pixel across and down.
    var facing = 0.0;
    if sd > 0.0 {
        let g = vec2f(neon_signed_distance(pixel + vec2i(1, 0)) - sd,
                      neon_signed_distance(pixel + vec2i(0, 1)) - sd);
        facing = clamp(dot(g / max(length(g), 0.000001), vec2f(-0.6, -0.8)), 0.0, 1.0);
    }
    let glass = glass_color(base, min(abs(sd) / h, 1.0), p.b.z, facing);
    let lc = (mix(base, vec3f(1.0), 0.12) * light.x + base * light.y) /
             max(light.x + light.y, 0.000001);
    return vec4f((glass * cover + lc * la) / max(cover + la, 0.00001), clamp(cover + la, 0.0, 1.0));
}

fn mode_colour(uv: vec2f, pixel: vec2i, mode: i32) -> vec4f {
    if mode == 31 {
        return scroll(uv);
    }
    switch mode {
        case 0: { return chroma_key(uv); }
        case 1: { return colour_correction(uv); }
        case 2: { return effect_look(uv); }
        case 3: {
            let d = p.a.zw;
            return unpremultiply((blur_sample(uv + d) + blur_sample(uv - d) +
                                  blur_sample(uv + vec2f(d.x, -d.y)) +
                                  blur_sample(uv + vec2f(-d.x, d.y))) / 4.0);
        }
        case 4: { return one_direction_blur(uv); }
        case 5: {
            let src = (uv - p.b.xy) * p.b.zw;
            if !inside(src) {
                return vec4f(0.0);
            }
            return straight(src);
        }
        case 6: {
            let at = uv - p.b.xy;
            var sh = 0.0;
            if inside(at) {
                sh = textureSampleLevel(tex2, samp2, at, 0.0).a * p.c.w;
            }
            let s = straight(uv);
            let alpha = s.a + sh * (1.0 - s.a);
            return vec4f((s.rgb * s.a + lin(p.c.rgb) * sh * (1.0 - s.a)) / max(alpha, 0.00001),
                         alpha);
        }
        case 7: { return mask_and_blend(uv); }
        case 8: { return directional_blur(uv); }
        case 9: { return region_blur_mix(uv); }
        case 10: { return background_removal(uv); }
        case 11: { return colour_grade(uv); }
        case 12: { return erosion(pixel); }
        case 13: { return develop(uv); }
        case 14: {
            let s = straight(uv);
            return vec4f(ambient_tint(s.rgb, p.b.rgb, p.b.w), s.a);
        }
        case 15: { return grid_cell_mean(uv); }
        case 16: { return ambient_by_position(uv); }
        case 17: { return blur_box(uv); }
        case 18: { return outline_across(pixel); }
        case 19: { return outline_down(pixel); }
        case 20: { return outline(uv, pixel); }
        case 21: { return vec4f(1.0, 1.0, 1.0, 1.0 - straight(uv).a); }
        case 40: { return neon_shape(uv, pixel); }
        case 41: { return neon_lit(uv); }
        default: {
            // The inner halo: past the edge, the edge.
            let at = clamp(uv - p.b.xy, vec2f(0.0), vec2f(1.0));
            let k = clamp(textureSampleLevel(tex2, samp2, at, 0.0).a * p.c.w, 0.0, 1.0);
            let s = straight(uv);
            return vec4f(mix(s.rgb, lin(p.c.rgb), k), s.a);
        }
    }
}

fn mode_number(x: f32) -> i32 {
    if x > 30.5 && x < 31.5 {
        return 31;
    }
    if x < 0.5 {
        return 0;
    }
    if x > 39.5 && x < 40.5 {
        return 40;
    }
    if x > 40.5 && x < 41.5 {
        return 41;
    }
    if x < 21.5 {
        return i32(floor(x + 0.5));
    }
    return 22;
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let c = mode_colour(v.uv, vec2i(v.pos.xy), mode_number(p.a.x));
    let a = clamp(c.a, 0.0, 1.0);
    return vec4f(clamp(c.rgb, vec3f(0.0), vec3f(1.0)) * a, a);
}
)";
constexpr std::string_view filter_code =
    joined_text<filter_code_head, full_screen_vertex_wgsl, filter_code_tail>;

}  // namespace

int filter_mode_number(float x) {
    if (x > 30.5f && x < 31.5f) {
        return 31;
    }
    if (x < 0.5f) {
        return 0;
    }
    if (x > 39.5f && x < 40.5f) {
        return 40;
    }
    if (x > 40.5f && x < 41.5f) {
        return 41;
    }
    if (x < 21.5f) {
        return static_cast<int>(std::floor(x + 0.5f));
    }
    return 22;
}

std::string filter_wgsl() {
    std::string text(matte_code);
    text += "const taps_cap: i32 = " + std::to_string(filter_taps_cap) + ";\n";
    text += "const erosion_cap: i32 = " + std::to_string(filter_erosion_cap) + ";\n";
    text += "const grid_cap: i32 = " + std::to_string(filter_grid_cap) + ";\n";
    text += "const reach_cap: i32 = " + std::to_string(filter_reach_cap) + ";\n";
    text += filter_code;
    text += neon_tube_wgsl();
    return text;
}

}  // namespace tandra::render
