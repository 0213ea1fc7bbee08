#include "render/card/shaders/transition_effects_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view prelude_head = R"(
struct Fx {
    a: vec4f,
    b: vec4f,
    c: vec4f,
    p: array<vec4f, 4>,
}

@group(0) @binding(0) var tex_a: texture_2d<f32>;
@group(0) @binding(1) var samp_a: sampler;
@group(1) @binding(0) var tex_b: texture_2d<f32>;
@group(1) @binding(1) var samp_b: sampler;
@group(2) @binding(0) var tex_aux: texture_2d<f32>;
@group(2) @binding(1) var samp_aux: sampler;
@group(3) @binding(0) var<uniform> fx: Fx;

)";
constexpr std::string_view prelude_tail = R"(
fn inside(uv: vec2f) -> bool {
    return all(uv >= vec2f(0.0)) && all(uv <= vec2f(1.0));
}

// Outside the picture: transparent black.
fn read_a(uv: vec2f) -> vec4f {
    let s = textureSampleLevel(tex_a, samp_a, uv, 0.0);
    return select(vec4f(0.0), s, inside(uv));
}

fn read_b(uv: vec2f) -> vec4f {
    let s = textureSampleLevel(tex_b, samp_b, uv, 0.0);
    return select(vec4f(0.0), s, inside(uv));
}

fn encode(v: vec3f) -> vec3f {
    let c = clamp(v, vec3f(0.0), vec3f(1.0));
    return select(1.055 * pow(c, vec3f(1.0 / 2.4)) - 0.055, 12.92 * c, c <= vec3f(0.0031308));
}
)";
constexpr std::string_view prelude =
    joined_text<prelude_head, full_screen_vertex_wgsl, prelude_tail>;

constexpr std::string_view body = R"(
const pi = 3.14159265;
const tau = 6.2831853;

fn hash(v: vec2f) -> f32 {
    return fract(sin(dot(v, vec2f(12.9898, 78.233))) * 43758.5453);
}

fn turn(v: vec2f, angle: f32) -> vec2f {
    let c = cos(angle);
    let s = sin(angle);
    return vec2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

fn over(top: vec4f, under: vec4f) -> vec4f {
    return top + under * (1.0 - top.a);
}

// B's share at the moment l of a wipe.
fn wipe(t: f32, l: f32, softness: f32) -> f32 {
    let s = max(softness, 0.0001);
    return clamp((t * (1.0 + s) - l) / s, 0.0, 1.0);
}

// A turn of the hue about the grey axis: linear, so premultiplied colour stays premultiplied.
fn hue_turn(c: vec4f, angle: f32) -> vec4f {
    let k = vec3f(0.57735);
    let rgb = c.rgb * cos(angle) + cross(k, c.rgb) * sin(angle) + k * dot(k, c.rgb) * (1.0 - cos(angle));
    return vec4f(max(rgb, vec3f(0.0)), c.a);
}

fn to_uv(p: vec2f, aspect: f32) -> vec2f {
    return p / vec2f(aspect, 1.0) + vec2f(0.5);
}

fn reach_of(dir: vec2f, aspect: f32) -> f32 {
    return (abs(dir.x) * aspect + abs(dir.y)) / 2.0;
}

fn iris_size(p: vec2f, shape: i32) -> f32 {
    let a = atan2(p.y, p.x);
    switch shape {
        case 1: { return abs(p.x) + abs(p.y); }
        case 2: { return length(p) / (1.15 + sin(a)); }
        case 3: { return length(p) * (0.65 + 0.35 * cos(5.0 * (a + pi / 2.0))); }
        default: { return length(p); }
    }
}

fn rotate_y(v: vec3f, angle: f32) -> vec3f {
    let c = cos(angle);
    let s = sin(angle);
    return vec3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// Two faces of a box turning left: A in front, B on its right side.
fn cube(uv: vec2f, t: f32, aspect: f32) -> vec4f {
    let theta = t * pi / 2.0;
    let cam = 3.5 * aspect;
    let origin = rotate_y(vec3f(0.0, 0.0, -cam - aspect), -theta);
    let dir = rotate_y(vec3f((2.0 * uv.x - 1.0) * aspect, 2.0 * uv.y - 1.0, cam), -theta);
    var best = 1e30;
    var out = vec4f(0.0);
    if abs(dir.z) > 1e-6 {
        let s = (-aspect - origin.z) / dir.z;
        let hit = origin + dir * s;
        if s > 0.0 && abs(hit.x) <= aspect && abs(hit.y) <= 1.0 {
            best = s;
            let face = read_a(vec2f((hit.x / aspect + 1.0) / 2.0, (hit.y + 1.0) / 2.0));
            out = vec4f(face.rgb * mix(0.55, 1.0, cos(theta)), face.a);
        }
    }
    if abs(dir.x) > 1e-6 {
        let s = (aspect - origin.x) / dir.x;
        let hit = origin + dir * s;
        if s > 0.0 && s < best && abs(hit.z) <= aspect && abs(hit.y) <= 1.0 {
            let face = read_b(vec2f((hit.z / aspect + 1.0) / 2.0, (hit.y + 1.0) / 2.0));
            out = vec4f(face.rgb * mix(0.55, 1.0, sin(theta)), face.a);
        }
    }
    return out;
}

// A card turned by t pi about the vertical axis: A on its front, B on its back.
fn flip(uv: vec2f, t: f32, aspect: f32) -> vec4f {
    let angle = t * pi;
    let distance = 4.0 * aspect;
    let origin = rotate_y(vec3f(0.0, 0.0, -distance), -angle);
    let dir = rotate_y(vec3f((2.0 * uv.x - 1.0) * aspect, 2.0 * uv.y - 1.0, distance), -angle);
    if abs(dir.z) < 1e-6 {
        return vec4f(0.0);
    }
    let s = -origin.z / dir.z;
    let hit = origin + dir * s;
    if s <= 0.0 || abs(hit.x) > aspect || abs(hit.y) > 1.0 {
        return vec4f(0.0);
    }
    let shade = 0.65 + 0.35 * abs(cos(angle));
    var face: vec4f;
    if origin.z < 0.0 {
        face = read_a(vec2f((hit.x / aspect + 1.0) / 2.0, (hit.y + 1.0) / 2.0));
    } else {
        face = read_b(vec2f((-hit.x / aspect + 1.0) / 2.0, (hit.y + 1.0) / 2.0));
    }
    return vec4f(face.rgb * shade, face.a);
}

// From the bottom-right corner.
fn page_curl(uv: vec2f, t: f32, amount: f32, aspect: f32) -> vec4f {
    let scale = vec2f(aspect, 1.0);
    let n = normalize(scale);
    let x = dot(uv * scale, n);
    let far = dot(scale, n);
    let r = 0.08 + 0.12 * amount;
    let line = (1.0 - t) * (far + 3.6 * r) - 3.6 * r;
    if x < line {
        return read_a(uv);
    }
    let back = x - line;
    let b = read_b(uv);
    if back < 1.6 * r {
        let page = read_a((uv * scale - 2.0 * back * n) / scale);
        return over(vec4f(page.rgb * (0.55 + 0.35 * back / (1.6 * r)), page.a), b);
    }
    let sh = clamp((back - 1.6 * r) / (2.0 * r), 0.0, 1.0);
    return vec4f(b.rgb * (0.7 + 0.3 * sh), b.a);
}

// A burns away darkest first with a glowing edge.
fn luma_burn(uv: vec2f, t: f32, amount: f32, softness: f32) -> vec4f {
    let a = read_a(uv);
    let b = read_b(uv);
    let l = dot(encode(a.rgb), vec3f(0.2126, 0.7152, 0.0722));
    let band = 0.06 + 0.3 * softness;
    let time = t * (1.0 + band);
    if l <= time - band {
        return b;
    }
    if l >= time {
        return a;
    }
    let k = (time - l) / band;
    let glow = vec4f(1.0, 0.42, 0.06, 1.0) * (0.6 + 0.4 * amount);
    if k < 0.5 {
        return mix(a, glow, 2.0 * k);
    }
    return mix(glow, b, 2.0 * k - 1.0);
}

fn sliding_bars(uv: vec2f, p: vec2f, t: f32, angle: f32, count: f32, aspect: f32) -> vec4f {
    let dir = vec2f(cos(angle), sin(angle));
    let across = vec2f(-dir.y, dir.x);
    let reach_along = reach_of(dir, aspect);
    let reach_across = reach_of(across, aspect);
    let bar = floor((dot(p, across) / reach_across + 1.0) / 2.0 * count);
    let delay = bar / count / 2.0;
    let tb = clamp((t - delay) / 0.5, 0.0, 1.0);
    let odd = bar - 2.0 * floor(bar / 2.0) > 0.5;
    var l = (dot(p, dir) / reach_along + 1.0) / 2.0;
    if odd {
        l = 1.0 - l;
    }
    if l < tb {
        var shift = (1.0 - tb) * 2.0 * reach_along;
        if odd {
            shift = -shift;
        }
        return read_b(uv + dir * shift / vec2f(aspect, 1.0));
    }
    return read_a(uv);
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let uv = v.uv;
    // The integer part: 3.7 is kind 3.
    let kind = i32(fx.a.x);
    let t = clamp(fx.a.y, 0.0, 1.0);
    let amount = fx.a.z;
    let softness = fx.a.w;
    let angle = fx.b.x;
    let count = max(fx.b.y, 1.0);
    let aspect = fx.b.w;
    let resolution = fx.c.zw;
    let p = (uv - vec2f(0.5)) * vec2f(aspect, 1.0);
    let bell = sin(pi * t);
    let dir = vec2f(cos(angle), sin(angle));
    let reach = reach_of(dir, aspect);
    switch kind {
        case 0: {
            let s = 1.0 + 4.0 * amount * t;
            return mix(read_a(vec2f(0.5) + (uv - vec2f(0.5)) / s), read_b(uv), t);
        }
        case 1: {
            let k = max(1.0 - t * (0.5 + 0.5 * amount), 0.001);
            return over(read_a(vec2f(0.5) + (uv - vec2f(0.5)) / k) * (1.0 - t), read_b(uv));
        }
        case 2: {
            let r = 0.04 * amount * bell;
            var sum_a = vec4f(0.0);
            var sum_b = vec4f(0.0);
            for (var k = 0; k < 16; k++) {
                let radius = sqrt((f32(k) + 0.5) / 16.0) * r;
                let a = 2.39996 * f32(k);
                let at = clamp(uv + vec2f(cos(a) * radius / aspect, sin(a) * radius), vec2f(0.0),
                               vec2f(1.0));
                sum_a += read_a(at);
                sum_b += read_b(at);
            }
            return mix(sum_a / 16.0, sum_b / 16.0, t);
        }
        case 3: {
            let span = 1.2 * amount * bell;
            var sum_a = vec4f(0.0);
            var sum_b = vec4f(0.0);
            for (var k = 0; k < 16; k++) {
                let at = to_uv(turn(p, (f32(k) / 15.0 - 0.5) * span), aspect);
                sum_a += read_a(at);
                sum_b += read_b(at);
            }
            return mix(sum_a / 16.0, sum_b / 16.0, t);
        }
        case 4: {
            let block = max(1.0, 120.0 * amount * bell);
            let at = (floor(uv * resolution / block) + 0.5) * block / resolution;
            return mix(read_a(at), read_b(at), smoothstep(0.45, 0.55, t));
        }
        case 5: {
            let r = length(vec2f(aspect, 1.0)) / 2.0;
            let f = clamp(1.0 - length(p) / r, 0.0, 1.0);
            let at = to_uv(turn(p, 10.0 * amount * bell * f * f), aspect);
            return mix(read_a(at), read_b(at), t);
        }
        case 6: {
            let w = sin(45.0 * length(p) - 25.0 * t) * 0.035 * amount * bell;
            let at = uv + normalize(p + vec2f(0.00001)) / vec2f(aspect, 1.0) * w;
            return mix(read_a(at), read_b(at), t);
        }
        case 7: {
            let seed = floor(24.0 * fx.c.y);
            let row = floor(28.0 * uv.y);
            let n = hash(vec2f(row, seed));
            var dx = 0.0;
            if n > 0.55 {
                dx = (n - 0.5) * 0.25 * amount * bell;
            }
            let split = 0.025 * amount * bell;
            let show_b = hash(vec2f(row, seed + 7.0)) < t;
            let red_at = uv + vec2f(dx + split, 0.0);
            let blue_at = uv + vec2f(dx - split, 0.0);
            let at = uv + vec2f(dx, 0.0);
            if show_b {
                let m = read_b(at);
                return vec4f(read_b(red_at).r, m.g, read_b(blue_at).b, m.a);
            }
            let m = read_a(at);
            return vec4f(read_a(red_at).r, m.g, read_a(blue_at).b, m.a);
        }
        case 8: {
            let grain = 1.0 + 15.0 * amount;
            let l = hash(floor(uv * resolution / grain));
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 9: {
            let l = (dot(p, dir) / reach + 1.0) / 2.0;
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 10: {
            let l = fract((atan2(p.x, -p.y) - angle) / tau + 1.0);
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 11: {
            let shape = i32(round(fx.b.z));
            var largest = 0.0;
            for (var k = 0; k < 4; k++) {
                let corner = vec2f(select(-aspect, aspect, (k & 1) == 1) / 2.0,
                                   select(-0.5, 0.5, (k & 2) == 2));
                largest = max(largest, iris_size(corner, shape));
            }
            let l = iris_size(p, shape) / largest;
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 12: {
            let l = abs(dot(p, dir)) / reach;
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 13: {
            let l = fract((dot(p, dir) / reach + 1.0) / 2.0 * count);
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness));
        }
        case 14: {
            let g = uv * vec2f(count, count / aspect);
            let cells = floor(g.x) + floor(g.y);
            let parity = cells - 2.0 * floor(cells / 2.0);
            let l = parity / 2.0 + fract(g.x) / 2.0;
            return mix(read_a(uv), read_b(uv), wipe(t, l, softness / 2.0));
        }
        case 15: { return page_curl(uv, t, amount, aspect); }
        case 16: { return cube(uv, t, aspect); }
        case 17: { return flip(uv, t, aspect); }
        case 18: { return luma_burn(uv, t, amount, softness); }
        case 19: { return sliding_bars(uv, p, t, angle, count, aspect); }
        default: {
            let full_turn = tau * (0.25 + 0.75 * amount);
            return mix(hue_turn(read_a(uv), t * full_turn), hue_turn(read_b(uv), (t - 1.0) * full_turn),
                       t);
        }
    }
}
)";

}  // namespace

std::string_view transition_effects_prelude_wgsl() {
    return prelude;
}

std::string_view transition_effects_body_wgsl() {
    return body;
}

std::string transition_effects_wgsl() {
    std::string text(prelude);
    text += '\n';
    text += body;
    return text;
}

}  // namespace tandra::render
