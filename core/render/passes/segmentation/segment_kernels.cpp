#include "render/passes/segmentation/segment_kernels.h"

#include <array>

namespace tandra::render {

namespace {

// Every value is planar: element (c, y, x) of a value of h x w lies at its offset +
// (c h + y) w + x. The loops stop at the side and channel caps the lowering checks, so a step
// record the lowering did not make still ends.
constexpr std::string_view kernels_code = R"(
struct Step {
    in0: u32, in1: u32, out: u32, w: u32, b: u32, act: u32, groups: u32, len: u32,
    ic: u32, ih: u32, iw: u32, bplane: u32, oc: u32, oh: u32, ow: u32, reserved: u32,
    kh: u32, kw: u32, sh: u32, sw: u32, pt: u32, pl: u32, fa: u32, fb: u32,
}

@group(0) @binding(0) var<storage, read> weights: array<f32>;
@group(0) @binding(1) var<storage, read_write> t: array<f32>;
@group(0) @binding(2) var<uniform> s: Step;
@group(1) @binding(0) var pic: texture_2d<f32>;
@group(1) @binding(1) var pic_samp: sampler;
@group(1) @binding(2) var mask_out: texture_storage_2d<rgba8unorm, write>;
@group(1) @binding(3) var<storage, read> roi_state: array<f32>;

const side_cap = 128u;
const channel_cap = 4096u;
const row_of_groups = 16776960u;  // 65535 workgroups of 256

var<workgroup> part: array<f32, 64>;

fn act(x: f32, a: u32) -> f32 {
    switch a {
        case 1u: { return max(x, 0.0); }
        case 2u: { return x * clamp(x + 3.0, 0.0, 6.0) / 6.0; }
        case 3u: { return 1.0 / (1.0 + exp(-x)); }
        case 4u: { return clamp(0.2 * x + 0.5, 0.0, 1.0); }
        default: { return x; }
    }
}

fn flat(g: vec3u) -> u32 { return g.x + g.y * row_of_groups; }

fn outside(g: vec3u) -> bool { return g.x >= s.ow || g.y >= s.oh || g.z >= s.oc; }

fn out_at(g: vec3u) -> u32 { return s.out + (g.z * s.oh + g.y) * s.ow + g.x; }

@compute @workgroup_size(8, 8, 1)
fn conv(@builtin(global_invocation_id) g: vec3u) {
    if outside(g) { return; }
    let groups = max(s.groups, 1u);
    let per_group = min(s.ic / groups, channel_cap);
    let group = g.z / max(s.oc / groups, 1u);
    let kh = min(s.kh, side_cap);
    let kw = min(s.kw, side_cap);
    var acc = weights[s.b + g.z];
    for (var ci = 0u; ci < per_group; ci++) {
        let plane = s.in0 + (group * per_group + ci) * s.ih * s.iw;
        let wbase = s.w + (g.z * per_group + ci) * s.kh * s.kw;
        for (var ky = 0u; ky < kh; ky++) {
            let iy = i32(g.y * s.sh + ky) - i32(s.pt);
            if iy < 0 || iy >= i32(s.ih) { continue; }
            for (var kx = 0u; kx < kw; kx++) {
                let ix = i32(g.x * s.sw + kx) - i32(s.pl);
                if ix < 0 || ix >= i32(s.iw) { continue; }
                acc += t[plane + u32(iy) * s.iw + u32(ix)] * weights[wbase + ky * s.kw + kx];
            }
        }
    }
    t[out_at(g)] = act(acc, s.act);
}

@compute @workgroup_size(256, 1, 1)
fn pointwise(@builtin(global_invocation_id) g: vec3u) {
    let i = flat(g);
    let hw = s.oh * s.ow;
    if i >= s.len || hw == 0u { return; }
    let co = i / hw;
    let px = i - co * hw;
    var acc = weights[s.b + co];
    let ic = min(s.ic, channel_cap);
    for (var ci = 0u; ci < ic; ci++) {
        acc += t[s.in0 + ci * hw + px] * weights[s.w + co * s.ic + ci];
    }
    t[s.out + i] = act(acc, s.act);
}

// Halves the lanes' partial sums down to part[0]; every lane of the workgroup calls it.
fn sum_parts(li: u32) {
    workgroupBarrier();
    for (var k = 32u; k > 0u; k = k / 2u) {
        if li < k { part[li] += part[li + k]; }
        workgroupBarrier();
    }
}

@compute @workgroup_size(64, 1, 1)
fn pointwise_one(@builtin(workgroup_id) wg: vec3u, @builtin(local_invocation_index) li: u32) {
    let co = wg.x;
    let ic = min(s.ic, channel_cap);
    var sum = 0.0;
    for (var ci = li; ci < ic; ci += 64u) {
        sum += t[s.in0 + ci] * weights[s.w + co * s.ic + ci];
    }
    part[li] = sum;
    sum_parts(li);
    if li == 0u && co < s.oc { t[s.out + co] = act(weights[s.b + co] + part[0], s.act); }
}

@compute @workgroup_size(8, 8, 1)
fn convt2(@builtin(global_invocation_id) g: vec3u) {
    if outside(g) { return; }
    let iy = g.y / 2u;
    let ix = g.x / 2u;
    let tap = (g.y % 2u) * 2u + g.x % 2u;
    var acc = weights[s.b + g.z];
    let ic = min(s.ic, channel_cap);
    for (var ci = 0u; ci < ic; ci++) {
        acc += t[s.in0 + (ci * s.ih + iy) * s.iw + ix] * weights[s.w + (ci * s.oc + g.z) * 4u + tap];
    }
    t[out_at(g)] = act(acc, s.act);
}

@compute @workgroup_size(256, 1, 1)
fn unary(@builtin(global_invocation_id) g: vec3u) {
    let i = flat(g);
    if i >= s.len { return; }
    t[s.out + i] = act(t[s.in0 + i], s.act);
}

@compute @workgroup_size(256, 1, 1)
fn binary(@builtin(global_invocation_id) g: vec3u) {
    let i = flat(g);
    if i >= s.len { return; }
    let j = select(i, i / s.bplane, s.bplane > 0u);
    let a = t[s.in0 + i];
    let b = t[s.in1 + j];
    t[s.out + i] = select(a * b, a + b, s.act == 1u);
}

@compute @workgroup_size(64, 1, 1)
fn pool(@builtin(workgroup_id) wg: vec3u, @builtin(local_invocation_index) li: u32) {
    let c = wg.x;
    let n = s.ih * s.iw;
    var sum = 0.0;
    for (var i = li; i < n; i += 64u) {
        sum += t[s.in0 + c * n + i];
    }
    part[li] = sum;
    sum_parts(li);
    if li == 0u && c < s.oc { t[s.out + c] = part[0] / f32(max(n, 1u)); }
}

// Where output index o of m falls on an input axis of n: the two indices and the fraction.
fn half_pixel(o: u32, n: u32, m: u32) -> vec3f {
    let src = max((f32(o) + 0.5) * f32(n) / f32(m) - 0.5, 0.0);
    let i0 = min(u32(floor(src)), n - 1u);
    let i1 = min(i0 + 1u, n - 1u);
    return vec3f(f32(i0), f32(i1), src - f32(i0));
}

@compute @workgroup_size(8, 8, 1)
fn resize(@builtin(global_invocation_id) g: vec3u) {
    if outside(g) { return; }
    let ys = half_pixel(g.y, s.ih, s.oh);
    let xs = half_pixel(g.x, s.iw, s.ow);
    let base = s.in0 + g.z * s.ih * s.iw;
    let y0 = u32(ys.x) * s.iw;
    let y1 = u32(ys.y) * s.iw;
    let x0 = u32(xs.x);
    let x1 = u32(xs.y);
    let top = t[base + y0 + x0] * (1.0 - xs.z) + t[base + y0 + x1] * xs.z;
    let bottom = t[base + y1 + x0] * (1.0 - xs.z) + t[base + y1 + x1] * xs.z;
    t[out_at(g)] = top * (1.0 - ys.z) + bottom * ys.z;
}

@compute @workgroup_size(8, 8, 1)
fn avgpool(@builtin(global_invocation_id) g: vec3u) {
    if outside(g) { return; }
    let kh = min(s.kh, side_cap);
    let kw = min(s.kw, side_cap);
    var sum = 0.0;
    for (var ky = 0u; ky < kh; ky++) {
        let row = s.in0 + (g.z * s.ih + g.y * s.sh + ky) * s.iw + g.x * s.sw;
        for (var kx = 0u; kx < kw; kx++) {
            sum += t[row + kx];
        }
    }
    t[out_at(g)] = sum / f32(max(kh * kw, 1u));
}

@compute @workgroup_size(256, 1, 1)
fn affine(@builtin(global_invocation_id) g: vec3u) {
    let i = flat(g);
    if i >= s.len { return; }
    t[s.out + i] = t[s.in0 + i] * bitcast<f32>(s.fa) + bitcast<f32>(s.fb);
}

@compute @workgroup_size(256, 1, 1)
fn softmax(@builtin(global_invocation_id) g: vec3u) {
    let i = flat(g);
    if i >= s.len { return; }
    let oc = min(s.oc, channel_cap);
    var m = t[s.in0 + i];
    for (var c = 1u; c < oc; c++) {
        m = max(m, t[s.in0 + c * s.len + i]);
    }
    var sum = 0.0;
    for (var c = 0u; c < oc; c++) {
        sum += exp(t[s.in0 + c * s.len + i] - m);
    }
    for (var c = 0u; c < oc; c++) {
        t[s.out + c * s.len + i] = exp(t[s.in0 + c * s.len + i] - m) / sum;
    }
}

fn encode_srgb(c: vec3f) -> vec3f {
    let curve = 1.055 * pow(max(c, vec3f(0.0)), vec3f(1.0 / 2.4)) - 0.055;
    return select(curve, 12.92 * c, c <= vec3f(0.0031308));
}

// The picture (read through an sRGB view, so in linear light), or the region of it the state
// holds, averaged over each network pixel's cell, one tap per two picture pixels and 1 to 6 a
// side so a large picture does not alias, handed to the network as the sRGB values it was
// trained on.
@compute @workgroup_size(8, 8, 1)
fn take_box(@builtin(global_invocation_id) g: vec3u) {
    if g.x >= s.ow || g.y >= s.oh { return; }
    var r = vec4f(0.0, 0.0, 1.0, 1.0);
    if s.groups != 0u { r = vec4f(roi_state[0], roi_state[1], roi_state[2], roi_state[3]); }
    let dims = vec2f(textureDimensions(pic, 0));
    let cell = (r.zw - r.xy) / vec2f(f32(s.ow), f32(s.oh));
    let n = vec2u(clamp(ceil(cell * dims / 2.0), vec2f(1.0), vec2f(6.0)));
    let at = r.xy + vec2f(g.xy) * cell;
    var sum = vec4f(0.0);
    for (var j = 0u; j < n.y; j++) {
        for (var i = 0u; i < n.x; i++) {
            let uv = at + (vec2f(f32(i), f32(j)) + 0.5) / vec2f(n) * cell;
            var c = textureSampleLevel(pic, pic_samp, uv, 0.0);
            if s.act == 0u { c = vec4f(c.rgb * c.a, c.a); }
            sum += c;
        }
    }
    let mean = sum / f32(n.x * n.y);
    var rgb = mean.rgb;
    if s.act != 2u && mean.a > 0.0 { rgb = rgb / mean.a; }
    let c = encode_srgb(clamp(rgb, vec3f(0.0), vec3f(1.0)));
    let plane = s.oh * s.ow;
    let k = g.y * s.ow + g.x;
    t[s.out + k] = c.r;
    t[s.out + plane + k] = c.g;
    t[s.out + 2u * plane + k] = c.b;
}

// The network's input picture (sRGB values) beside the person mask, at the network's size.
@compute @workgroup_size(8, 8, 1)
fn give(@builtin(global_invocation_id) g: vec3u) {
    if g.x >= s.ow || g.y >= s.oh { return; }
    let plane = s.oh * s.ow;
    let k = g.y * s.ow + g.x;
    let person = clamp(t[s.in0 + k], 0.0, 1.0);
    let colour = vec3f(t[s.in1 + k], t[s.in1 + plane + k], t[s.in1 + 2u * plane + k]);
    textureStore(mask_out, vec2i(g.xy), vec4f(colour, person));
}
)";

constexpr std::array<std::string_view, segment_kernel_count> entries = {
    "conv",   "pointwise", "pointwise_one", "convt2",  "unary",    "binary", "pool",
    "resize", "avgpool",   "affine",        "softmax", "take_box", "give",
};

}  // namespace

std::string_view segment_kernels_wgsl() {
    return kernels_code;
}

std::string_view segment_kernel_entry(SegmentKernel kernel) {
    return entries[static_cast<size_t>(kernel)];
}

}  // namespace tandra::render
