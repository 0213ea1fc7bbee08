#include "render/card/shaders/transition_mix_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view code_head = R"(
struct Mix {
    a: vec4f,
    b: vec4f,
    color: vec4f,
    rect: vec4f,
    c: vec4f,
}

@group(0) @binding(0) var tex_a: texture_2d<f32>;
@group(0) @binding(1) var samp_a: sampler;
@group(1) @binding(0) var tex_b: texture_2d<f32>;
@group(1) @binding(1) var samp_b: sampler;
@group(2) @binding(0) var tex_aux: texture_2d<f32>;
@group(2) @binding(1) var samp_aux: sampler;
@group(3) @binding(0) var<uniform> m: Mix;

)";
constexpr std::string_view code_tail = R"(
fn encode(v: vec3f) -> vec3f {
    let c = clamp(v, vec3f(0.0), vec3f(1.0));
    return select(1.055 * pow(c, vec3f(1.0 / 2.4)) - 0.055, 12.92 * c, c <= vec3f(0.0031308));
}

fn decode(v: vec3f) -> vec3f {
    let c = clamp(v, vec3f(0.0), vec3f(1.0));
    return select(pow((c + 0.055) / 1.055, vec3f(2.4)), c / 12.92, c <= vec3f(0.04045));
}

fn picture_a(uv: vec2f) -> vec4f { return textureSampleLevel(tex_a, samp_a, uv, 0.0); }
fn picture_b(uv: vec2f) -> vec4f { return textureSampleLevel(tex_b, samp_b, uv, 0.0); }

fn aux(uv: vec2f) -> vec4f {
    let at = vec2f(mix(m.rect.x, m.rect.z, uv.x), mix(m.rect.y, m.rect.w, uv.y));
    return textureSampleLevel(tex_aux, samp_aux, at, 0.0);
}

fn aux_luma(uv: vec2f) -> f32 {
    return dot(encode(aux(uv).rgb), vec3f(0.2126, 0.7152, 0.0722));
}

fn inside(uv: vec2f) -> bool {
    return all(uv >= vec2f(0.0)) && all(uv <= vec2f(1.0));
}

// The moment, 0 to 1, at which the point changes.
fn wipe_pattern(uv: vec2f, pattern: i32) -> f32 {
    let aspect = m.c.x;
    let p = (uv - vec2f(0.5)) * vec2f(aspect, 1.0);
    switch pattern {
        case 0: { return uv.x; }
        case 1: { return uv.y; }
        case 2: { return (uv.x * aspect + uv.y) / (aspect + 1.0); }
        case 3: { return ((1.0 - uv.x) * aspect + uv.y) / (aspect + 1.0); }
        case 4: { return length(p) / length(vec2f(0.5 * aspect, 0.5)); }
        case 5: { return fract(atan2(p.x, -p.y) / 6.2831853 + 1.0); }
        case 6: { return abs(uv.x - 0.5) * 2.0; }
        case 7: { return abs(uv.y - 0.5) * 2.0; }
        case 8: { return max(abs(uv.x - 0.5), abs(uv.y - 0.5)) * 2.0; }
        default: { return fract(8.0 * uv.y); }
    }
}

@fragment fn fs_mix(v: VsOut) -> @location(0) vec4f {
    let uv = v.uv;
    let kind = i32(round(m.a.x));
    let t = clamp(m.a.y, 0.0, 1.0);
    let dir = m.b.xy;
    switch kind {
        case 1: { return mix(picture_a(uv), picture_b(uv), t); }
        case 2: {
            let sp = clamp(m.c.y, 0.001, 0.999);
            if t < sp {
                return mix(picture_a(uv), m.color, smoothstep(0.0, sp, t));
            }
            return mix(m.color, picture_b(uv), smoothstep(sp, 1.0, t));
        }
        case 3: {
            let at = uv - dir * t;
            if inside(at) {
                return picture_a(at);
            }
            return picture_b(uv - dir * (t - 1.0));
        }
        case 4: {
            if m.b.z > 0.5 {
                let at = uv - dir * (t - 1.0);
                if inside(at) {
                    return picture_b(at);
                }
                return picture_a(uv);
            }
            let at = uv - dir * t;
            if inside(at) {
                return picture_a(at);
            }
            return picture_b(uv);
        }
        case 5: {
            let pattern = i32(round(m.b.w));
            var l = aux_luma(uv);
            if pattern >= 1 {
                l = wipe_pattern(uv, pattern - 1);
            }
            if m.a.w > 0.5 {
                l = 1.0 - l;
            }
            let soft = max(m.a.z, 0.0);
            let time = t * (1.0 + soft);
            if l <= time - soft {
                return picture_b(uv);
            }
            if l >= time {
                return picture_a(uv);
            }
            return mix(picture_a(uv), picture_b(uv), (time - l) / max(soft, 0.00001));
        }
        case 6: {
            // A see-through matte counts as black; greys blend in sRGB-encoded values.
            var k = aux_luma(uv) * aux(uv).a;
            if m.a.w > 0.5 {
                k = 1.0 - k;
            }
            let a = picture_a(uv);
            let b = picture_b(uv);
            return vec4f(decode(mix(encode(a.rgb), encode(b.rgb), k)), mix(a.a, b.a, k));
        }
        default: {
            if t >= 1.0 {
                return picture_b(uv);
            }
            return picture_a(uv);
        }
    }
}

// The stinger's own picture: straight alpha, handed on premultiplied for blending over.
@fragment fn fs_over(v: VsOut) -> @location(0) vec4f {
    let s = aux(v.uv);
    return vec4f(s.rgb * s.a, s.a);
}
)";
constexpr std::string_view code =
    joined_text<code_head, full_screen_vertex_wgsl, code_tail>;

}  // namespace

std::string_view transition_mix_wgsl() {
    return code;
}

}  // namespace tandra::render
