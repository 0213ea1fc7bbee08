#include "model/effects/shader_template.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace tandra {

namespace {

// TANDRA_SLOTS is replaced by the number of setting slots.
constexpr std::string_view preamble = R"(struct TandraUniforms {
    a: vec4<f32>,
    b: vec4<f32>,
    c: vec4<f32>,
    p: array<vec4<f32>, TANDRA_SLOTS>,
}

struct TandraCtx {
    size: vec2<f32>,
    pixel: vec2<f32>,
    time: f32,
    progress: f32,
    inner: vec4<f32>,
}

@group(0) @binding(0) var tandra_tex: texture_2d<f32>;
@group(0) @binding(1) var tandra_samp: sampler;
@group(1) @binding(0) var<uniform> tandra_u: TandraUniforms;
@group(2) @binding(0) var tandra_tex_b: texture_2d<f32>;
@group(2) @binding(1) var tandra_samp_b: sampler;

var<private> ctx: TandraCtx;

struct TandraVsOut {
    @builtin(position) position: vec4<f32>,
    @location(0) uv: vec2<f32>,
}

@vertex
fn tandra_vs(@builtin(vertex_index) i: u32) -> TandraVsOut {
    let uv = vec2<f32>(f32((i << 1u) & 2u), f32(i & 2u));
    var o: TandraVsOut;
    o.position = vec4<f32>(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, 0.0, 1.0);
    o.uv = uv;
    return o;
}

fn to_srgb(c: vec3<f32>) -> vec3<f32> {
    let lo = c * 12.92;
    let hi = 1.055 * pow(max(c, vec3<f32>(0.0)), vec3<f32>(1.0 / 2.4)) - 0.055;
    return select(hi, lo, c <= vec3<f32>(0.0031308));
}

fn to_linear(c: vec3<f32>) -> vec3<f32> {
    let lo = c / 12.92;
    let hi = pow((max(c, vec3<f32>(0.0)) + 0.055) / 1.055, vec3<f32>(2.4));
    return select(hi, lo, c <= vec3<f32>(0.04045));
}

fn luma(c: vec3<f32>) -> f32 {
    return dot(c, vec3<f32>(0.2126, 0.7152, 0.0722));
}

fn tandra_straight(t: texture_2d<f32>, s: sampler, uv: vec2<f32>) -> vec4<f32> {
    if (any(uv < vec2<f32>(0.0)) || any(uv > vec2<f32>(1.0))) {
        return vec4<f32>(0.0);
    }
    var c = textureSampleLevel(t, s, uv, 0.0);
    if (tandra_u.b.z > 1.5) {
        c.a = 1.0;
    } else if (tandra_u.b.z > 0.5) {
        c = vec4<f32>(select(vec3<f32>(0.0), c.rgb / c.a, c.a > 0.0), c.a);
    }
    return c;
}

)";

constexpr std::string_view effect_samplers = R"(fn image(uv: vec2<f32>) -> vec4<f32> {
    return tandra_straight(tandra_tex, tandra_samp, uv);
}

)";

// With a picture missing (b.w > 0.5) both are handed to the code premultiplied, so that mixing
// with the transparent missing one fades rather than darkens; the entry then leaves the result
// as it is instead of premultiplying it again.
constexpr std::string_view transition_samplers =
    R"(fn tandra_picture(t: texture_2d<f32>, s: sampler,
                  uv: vec2<f32>, nothing: bool) -> vec4<f32> {
    if (nothing || any(uv < vec2<f32>(0.0)) || any(uv > vec2<f32>(1.0))) {
        return vec4<f32>(0.0);
    }
    let c = tandra_straight(t, s, mix(tandra_u.c.xy, tandra_u.c.zw, uv));
    if (tandra_u.b.w > 0.5) {
        return vec4<f32>(c.rgb * c.a, c.a);
    }
    return c;
}

fn from_image(uv: vec2<f32>) -> vec4<f32> {
    let missing = tandra_u.b.w > 0.5 && tandra_u.b.w < 1.5;
    return tandra_picture(tandra_tex, tandra_samp, uv, missing);
}

fn to_image(uv: vec2<f32>) -> vec4<f32> {
    return tandra_picture(tandra_tex_b, tandra_samp_b, uv, tandra_u.b.w > 1.5);
}

)";

constexpr std::string_view load_start = R"(fn tandra_load() {
    ctx.size = tandra_u.a.xy;
    ctx.pixel = tandra_u.a.zw;
    ctx.time = tandra_u.b.x;
    ctx.progress = tandra_u.b.y;
    ctx.inner = tandra_u.c;
)";

constexpr std::string_view body_marker = "// ---- the shader ----\n";

constexpr std::string_view effect_entry = R"(// ---- Studio ----
@fragment
fn tandra_fs(v: TandraVsOut) -> @location(0) vec4<f32> {
    tandra_load();
    let o = effect(v.uv);
    let a = clamp(o.a, 0.0, 1.0);
    return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(1.0)) * a, a);
}
)";

constexpr std::string_view transition_entry = R"(// ---- Studio ----
@fragment
fn tandra_fs(v: TandraVsOut) -> @location(0) vec4<f32> {
    tandra_load();
    let o = transition(v.uv);
    let a = clamp(o.a, 0.0, 1.0);
    if (tandra_u.b.w > 0.5) {
        return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(a)), a);
    }
    return vec4<f32>(clamp(o.rgb, vec3<f32>(0.0), vec3<f32>(1.0)) * a, a);
}
)";

void append_preamble(std::string& out, size_t slots) {
    constexpr std::string_view placeholder = "TANDRA_SLOTS";
    const size_t at = preamble.find(placeholder);
    out += preamble.substr(0, at);
    fmt::format_to(std::back_inserter(out), "{}", slots);
    out += preamble.substr(at + placeholder.size());
}

void append_params_struct(std::string& out, std::span<const ShaderParam> params) {
    out += "struct TandraParams {\n";
    if (params.empty()) {
        out += "    _none: f32,\n";
    }
    for (const ShaderParam& p : params) {
        fmt::format_to(std::back_inserter(out), "    {}: {},\n", p.name,
                       shader_param_wgsl_type(p.kind));
    }
    out += "}\n\nvar<private> params: TandraParams;\n\n";
}

void append_load(std::string& out, std::span<const ShaderParam> params) {
    out += load_start;
    for (size_t slot = 0; slot < params.size(); ++slot) {
        const ShaderParam& p = params[slot];
        auto to = std::back_inserter(out);
        switch (p.kind) {
            case ShaderParamKind::float_:
                fmt::format_to(to, "    params.{} = tandra_u.p[{}].x;\n", p.name, slot);
                break;
            case ShaderParamKind::int_:
                fmt::format_to(to, "    params.{} = i32(round(tandra_u.p[{}].x));\n", p.name, slot);
                break;
            case ShaderParamKind::bool_:
                fmt::format_to(to, "    params.{} = tandra_u.p[{}].x > 0.5;\n", p.name, slot);
                break;
            case ShaderParamKind::color:
                fmt::format_to(to, "    params.{} = tandra_u.p[{}];\n", p.name, slot);
                break;
        }
    }
    out += "}\n";
    out += body_marker;
}

// Everything before the user's code, ending with the marker line.
std::string head_of(ShaderKind kind, std::span<const ShaderParam> params) {
    std::string out;
    append_preamble(out, std::max<size_t>(params.size(), 1));
    out += kind == ShaderKind::effect ? effect_samplers : transition_samplers;
    append_params_struct(out, params);
    append_load(out, params);
    return out;
}

}  // namespace

std::string build_shader_source(ShaderKind kind, std::span<const ShaderParam> params,
                                std::string_view code) {
    std::string out = head_of(kind, params);
    out += code;
    // Code without a final line break would otherwise swallow the marker (and, ending in a
    // comment, the entry point too).
    if (!code.empty() && !code.ends_with('\n')) {
        out += '\n';
    }
    out += kind == ShaderKind::effect ? effect_entry : transition_entry;
    return out;
}

size_t shader_body_line_offset(ShaderKind kind, std::span<const ShaderParam> params) {
    const std::string head = head_of(kind, params);
    return static_cast<size_t>(std::ranges::count(head, '\n'));
}

}  // namespace tandra
