#include "render/card/shaders/generated_looks_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view aurora_code_head = R"(
struct Aurora {
    head: vec4f,
    look: vec4f,
    edges: array<vec4f, 4>,
    color: array<vec4f, 64>,
    geo: array<vec4f, 64>,
    motion: array<vec4f, 64>,
}

@group(0) @binding(0) var<uniform> au: Aurora;

)";
constexpr std::string_view aurora_code_tail = R"(
fn hash(v: vec2f) -> f32 {
    return fract(sin(dot(v, vec2f(12.9898, 78.233))) * 43758.5453);
}

fn encode(c: vec3f) -> vec3f {
    let curve = 1.055 * pow(max(c, vec3f(0.0)), vec3f(1.0 / 2.4)) - 0.055;
    return select(curve, 12.92 * c, c <= vec3f(0.0031308));
}

fn decode(c: vec3f) -> vec3f {
    return select(pow((c + 0.055) / 1.055, vec3f(2.4)), c / 12.92, c <= vec3f(0.04045));
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let aspect = au.head.y;
    let softness = au.head.z;
    let q = vec2f(v.uv.x * aspect, v.uv.y);
    let reach = max(au.look.x, 0.0001);
    let strength = au.look.y;
    let span = i32(au.look.z);
    let distances = array<f32, 4>(q.y, aspect - q.x, 1.0 - q.y, q.x);
    let alongs = array<f32, 4>(v.uv.x, v.uv.y, v.uv.x, v.uv.y);
    let inwards = array<vec2f, 4>(vec2f(0.0, 1.0), vec2f(-1.0, 0.0), vec2f(0.0, -1.0),
                                  vec2f(1.0, 0.0));
    let narrow = mix(0.5, 1.3, softness);
    var sum = vec3f(0.0);
    var weight = 0.0;
    var clear = 1.0;
    for (var e = 0; e < 4; e++) {
        let first = i32(au.edges[e].x);
        let count = i32(au.edges[e].y);
        if count <= 0 || distances[e] > 1.75 * reach {
            continue;
        }
        let n = inwards[e];
        let side = vec2f(-n.y, n.x);
        let at = clamp(i32(floor(alongs[e] * f32(count))), 0, count - 1);
        // Rays only on the top and bottom edges.
        let rayed = abs(n.y) * 0.12;
        for (var b = first + max(at - span, 0); b <= first + min(at + span, count - 1); b++) {
            let col = au.color[b];
            if col.a <= 0.002 {
                continue;
            }
            let geo = au.geo[b];
            let motion = au.motion[b];
            let half = geo.z;
            let rel = q - geo.xy;
            let h = max(dot(rel, n), 0.0) / motion.x;
            if h >= 1.45 {
                continue;
            }
            // It sways along its edge and ripples more the higher it rises.
            let t = dot(rel, side) + geo.w + half * 0.55 * h * sin(3.1 * h + motion.y);
            let width = half * narrow * (1.0 + 0.6 * h);
            if abs(t) > 3.5 * width {
                continue;
            }
            let across = exp(-0.5 * t * t / (width * width));
            let up = mix(1.0 - smoothstep(0.1, 1.0, h), exp(-3.2 * h * h), softness) *
                     (1.0 - smoothstep(1.0, 1.45, h));
            let rays = 1.0 - rayed * (1.0 - sin(7.0 * t / half + motion.z));
            let a = clamp(col.a * strength * across * up * rays, 0.0, 1.0);
            sum += col.rgb * a;
            weight += a;
            clear *= 1.0 - a;
        }
    }
    let alpha = 1.0 - clear;
    if alpha <= 0.0005 {
        return vec4f(0.0);
    }
    let colour = sum / weight * alpha;
    // Dithered by half an 8-bit step either way, as stored.
    let r1 = hash(v.pos.xy) - 0.5;
    let r2 = hash(v.pos.xy + vec2f(17.31, 5.77)) - 0.5;
    let a2 = clamp(alpha + r2 / 255.0, 0.0, 1.0);
    let c2 = clamp(decode(clamp(encode(colour) + r1 / 255.0, vec3f(0.0), vec3f(1.0))), vec3f(0.0),
                   vec3f(a2));
    return vec4f(c2, a2);
}
)";
constexpr std::string_view aurora_code =
    joined_text<aurora_code_head, full_screen_vertex_wgsl, aurora_code_tail>;

constexpr std::string_view visualizer_code_head = R"(
struct Visualizer {
    head: vec4f,
    look: vec4f,
    fill: vec4f,
    more: vec4f,
    color: vec4f,
    shape: vec4f,
    left: array<vec4f, 64>,
    right: array<vec4f, 64>,
    caps: array<vec4f, 64>,
    caps_right: array<vec4f, 64>,
    table: array<vec4f, 64>,
}

@group(0) @binding(0) var<uniform> vis: Visualizer;

)";
constexpr std::string_view visualizer_code_tail = R"(
const tau = 6.2831853;
const pi = 3.14159265;

// Level of bar i of one array: 0 left, 1 right, 2 caps, 3 right caps; 0 outside the bars.
fn level(which: i32, i: i32) -> f32 {
    if i < 0 || i >= i32(vis.head.z) {
        return 0.0;
    }
    let v = i / 4;
    let c = i % 4;
    switch which {
        case 1: { return vis.right[v][c]; }
        case 2: { return vis.caps[v][c]; }
        case 3: { return vis.caps_right[v][c]; }
        default: { return vis.left[v][c]; }
    }
}

// A waveform holds its end values beyond its ends.
fn point(which: i32, i: i32) -> f32 {
    return level(which, clamp(i, 0, max(i32(vis.head.z) - 1, 0)));
}

// v runs from 1 at the bars' feet to 0 at their full reach.
fn paint(cover: f32, u: f32, v: f32) -> vec4f {
    var colour = vis.color;
    let kind = i32(round(vis.fill.x));
    if kind != 0 {
        let d = vec2f((u - 0.5) * vis.more.x, v - 0.5);
        var t = 0.0;
        if kind == 1 {
            t = clamp((d.x * vis.fill.y + d.y * vis.fill.z) / vis.fill.w / 2.0 + 0.5, 0.0, 1.0);
        } else if kind == 2 {
            t = clamp(length(d) / vis.fill.w, 0.0, 1.0);
        } else {
            let a = atan2(d.y, d.x) - vis.more.z;
            t = (a - tau * floor(a / tau)) / tau;
        }
        t = clamp(t / max(vis.more.y, 0.0001), 0.0, 1.0);
        let x = 63.0 * t;
        let i = i32(floor(x));
        colour = mix(vis.table[i], vis.table[min(i + 1, 63)], fract(x));
    }
    let a = colour.a * cover * vis.more.w;
    return vec4f(colour.rgb * a, a);
}

fn radial(uv: vec2f, size: vec2f, n: f32, bar: f32, stereo: bool) -> vec4f {
    let d = uv * size - size / 2.0;
    let big = min(size.x, size.y) / 2.0;
    let foot = big * vis.shape.z;
    let full = max(big - foot, 1.0);
    let r = length(d);
    var a = atan2(d.x, -d.y) - vis.shape.w;
    a = a - tau * floor(a / tau);
    var t = a / tau * n;
    var slot = tau / n;
    var which = 0;
    if stereo {
        slot = pi / n;
        if a > pi {
            which = 1;
            t = (tau - a) / pi * n;
        } else {
            t = a / pi * n;
        }
    }
    let i = i32(floor(t));
    let off = (fract(t) - 0.5) * slot;
    let along = r * cos(off) - foot;
    let across = abs(r * sin(off));
    if cos(off) <= 0.0 || across > bar / 2.0 {
        return vec4f(0.0);
    }
    var covered = along >= 0.0 && along <= level(which, i) * full;
    let cap = level(which + 2, i) * full;
    let thick = max(2.0, 0.12 * bar);
    if cap > 0.5 && along >= cap && along <= cap + thick {
        covered = true;
    }
    if !covered {
        return vec4f(0.0);
    }
    return paint(1.0, uv.x, 1.0 - clamp(along / full, 0.0, 1.0));
}

fn waveform(uv: vec2f, size: vec2f, n: f32, stereo: bool) -> vec4f {
    let px = uv * size;
    var middle = size.y / 2.0;
    var amplitude = size.y / 2.0;
    var which = 0;
    if stereo {
        amplitude = size.y / 4.0;
        if px.y >= size.y / 2.0 {
            which = 1;
            middle = 3.0 * size.y / 4.0;
        } else {
            middle = size.y / 4.0;
        }
    }
    let spans = max(n - 1.0, 1.0);
    let x = px.x / max(size.x, 1.0) * spans;
    let i = i32(floor(x));
    let a = point(which, i);
    let b = point(which, i + 1);
    let value = mix(a, b, fract(x));
    let half = vis.shape.y / 2.0;
    let off = abs(px.y - middle);
    var cover = 0.0;
    if vis.shape.x > 0.5 {
        cover = clamp(max(abs(value) * amplitude, half) - off + 0.5, 0.0, 1.0);
    } else {
        // Distance to the segment, so steep parts keep their width.
        let slope = (b - a) * amplitude / max(size.x / spans, 0.0001);
        let distance = abs(px.y - (middle - value * amplitude)) / sqrt(1.0 + slope * slope);
        cover = clamp(half - distance + 0.5, 0.0, 1.0);
    }
    if cover <= 0.0 {
        return vec4f(0.0);
    }
    return paint(cover, uv.x, 1.0 - clamp(off / max(amplitude, 1.0), 0.0, 1.0));
}

fn bars(uv: vec2f, size: vec2f, bar: f32, kind: i32, stereo: bool) -> vec4f {
    let pitch = max(bar + vis.look.x, 1.0);
    let px = uv * size;
    var dist = size.y - px.y;
    var full = size.y;
    var which = 0;
    if stereo || vis.shape.x > 0.5 {
        full = size.y / 2.0;
        if px.y < full {
            dist = full - px.y;
        } else {
            dist = px.y - full;
            if stereo {
                which = 1;
            }
        }
    }
    let v = 1.0 - clamp(dist / max(full, 1.0), 0.0, 1.0);
    if kind == 2 {
        let t = px.x / pitch - bar / (2.0 * pitch);
        let i = i32(floor(t));
        let f = fract(t);
        let s = f * f * (3.0 - 2.0 * f);
        let lv = mix(level(which, i), level(which, i + 1), s);
        let cover = clamp(lv * full - dist + 0.5, 0.0, 1.0);
        if cover <= 0.0 {
            return vec4f(0.0);
        }
        return paint(cover, uv.x, v);
    }
    let i = i32(floor(px.x / pitch));
    if px.x - f32(i) * pitch >= bar {
        return vec4f(0.0);
    }
    var top = level(which, i) * full;
    var covered = dist <= top;
    if kind == 1 {
        let seg = max(vis.look.w + vis.look.x, 1.0);
        top = floor(top / seg) * seg;
        covered = dist <= top && dist - seg * floor(dist / seg) < vis.look.w;
    }
    let cap = level(which + 2, i) * full;
    let thick = max(2.0, 0.12 * bar);
    if cap > 0.5 && dist >= cap && dist <= cap + thick {
        covered = true;
    }
    if !covered {
        return vec4f(0.0);
    }
    return paint(1.0, uv.x, v);
}

@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    let size = vis.head.xy;
    let n = vis.head.z;
    let bar = vis.head.w;
    let kind = i32(round(vis.look.y));
    let stereo = vis.look.z > 0.5;
    if kind == 4 {
        return radial(v.uv, size, n, bar, stereo);
    }
    if kind == 3 {
        return waveform(v.uv, size, n, stereo);
    }
    return bars(v.uv, size, bar, kind, stereo);
}
)";
constexpr std::string_view visualizer_code =
    joined_text<visualizer_code_head, full_screen_vertex_wgsl, visualizer_code_tail>;

}  // namespace

std::string_view aurora_wgsl() {
    return aurora_code;
}

std::string_view visualizer_wgsl() {
    return visualizer_code;
}

}  // namespace tandra::render
