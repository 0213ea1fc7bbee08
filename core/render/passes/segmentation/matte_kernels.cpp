#include "render/passes/segmentation/matte_kernels.h"

#include <array>

namespace tandra::render {

namespace {

constexpr std::string_view matte_head = R"(
struct Params {
    work: vec2u, pic: vec2u, flags: u32, radius: u32, eps: f32, ema_base: f32,
    motion: f32, margin: f32, shrink: f32, min_side: f32, alpha: u32, trust: f32, p1: u32, p2: u32,
}

fn encode_srgb(c: vec3f) -> vec3f {
    let curve = 1.055 * pow(max(c, vec3f(0.0)), vec3f(1.0 / 2.4)) - 0.055;
    return select(curve, 12.92 * c, c <= vec3f(0.0031308));
}
)";

// The matte is fused on a work grid of cells; each cell's guide is the picture averaged over it.
constexpr std::string_view fuse_code = R"(
struct State {
    roi: vec4f,
    min_x: atomic<u32>, min_y: atomic<u32>, max_x: atomic<u32>, max_y: atomic<u32>,
    count: atomic<u32>, unsure: atomic<u32>, lost: u32, p1: u32,
    o_min_x: atomic<u32>, o_min_y: atomic<u32>, o_max_x: atomic<u32>, o_max_y: atomic<u32>,
    o_count: atomic<u32>, p2: u32, p3: u32, p4: u32,
}

@group(0) @binding(0) var pic: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;
@group(0) @binding(2) var prev: texture_2d<f32>;
@group(0) @binding(3) var outp: texture_storage_2d<rgba16float, write>;
@group(0) @binding(4) var crop: texture_2d<f32>;
@group(0) @binding(5) var probe: texture_2d<f32>;
@group(0) @binding(6) var<storage, read_write> st: State;
@group(0) @binding(7) var<uniform> P: Params;

const TEMPORAL = 1u;
const HAS_PREV = 2u;
const CROP_RAN = 4u;
const PROBE_RAN = 8u;
const SHOW_OUTSIDE = 16u;
const NONE = 0xFFFFFFFFu;

fn has(flag: u32) -> bool { return (P.flags & flag) != 0u; }

// The picture over one cell (position and size as fractions of the picture), one tap per two
// picture pixels and 1 to 6 a side, as straight sRGB colour.
fn guide(at: vec2f, cell: vec2f) -> vec3f {
    let n = vec2u(clamp(ceil(cell * vec2f(P.pic) / 2.0), vec2f(1.0), vec2f(6.0)));
    var sum = vec4f(0.0);
    for (var j = 0u; j < n.y; j++) {
        for (var i = 0u; i < n.x; i++) {
            let uv = at + (vec2f(f32(i), f32(j)) + 0.5) / vec2f(n) * cell;
            var c = textureSampleLevel(pic, samp, uv, 0.0);
            if P.alpha == 0u { c = vec4f(c.rgb * c.a, c.a); }
            sum += c;
        }
    }
    let mean = sum / f32(n.x * n.y);
    var rgb = mean.rgb;
    if P.alpha != 2u && mean.a > 0.0 { rgb = rgb / mean.a; }
    return encode_srgb(clamp(rgb, vec3f(0.0), vec3f(1.0)));
}

// A moving cell, or a confident new mask, takes the new value; a still, unsure one keeps more of
// the old.
fn ema_weight(m: f32, motion: f32) -> f32 {
    let moving = smoothstep(P.motion, 3.0 * P.motion, motion);
    let c = abs(2.0 * m - 1.0);
    let sure = P.trust * c * c * c * c;
    return clamp(P.ema_base + (1.0 - P.ema_base) * max(moving, sure), 0.0, 1.0);
}

@compute @workgroup_size(8, 8, 1)
fn fuse(@builtin(global_invocation_id) id: vec3u) {
    if id.x >= P.work.x || id.y >= P.work.y { return; }
    let cell = 1.0 / vec2f(P.work);
    let uv = (vec2f(id.xy) + 0.5) * cell;
    let g = guide(vec2f(id.xy) * cell, cell);
    var m = 0.0;
    let r = st.roi;
    let inside = r.x <= uv.x && uv.x <= r.z && r.y <= uv.y && uv.y <= r.w;
    if has(CROP_RAN) && inside {
        let local = (uv - r.xy) / max(r.zw - r.xy, vec2f(0.000001));
        m = textureSampleLevel(crop, samp, local, 0.0).a;
    } else if has(PROBE_RAN) {
        let q = textureSampleLevel(probe, samp, uv, 0.0).a;
        if has(CROP_RAN) {
            if q > 0.5 {
                atomicMin(&st.o_min_x, id.x);
                atomicMin(&st.o_min_y, id.y);
                atomicMax(&st.o_max_x, id.x);
                atomicMax(&st.o_max_y, id.y);
                atomicAdd(&st.o_count, 1u);
            }
            if has(SHOW_OUTSIDE) { m = q; }
        } else {
            m = q;
        }
    }
    if has(TEMPORAL) && has(HAS_PREV) {
        let pv = textureLoad(prev, vec2i(id.xy), 0);
        let d = abs(g - pv.rgb);
        m = mix(pv.a, m, ema_weight(m, max(d.x, max(d.y, d.z))));
    }
    textureStore(outp, vec2i(id.xy), vec4f(g, m));
}

var<workgroup> w_min_x: atomic<u32>;
var<workgroup> w_min_y: atomic<u32>;
var<workgroup> w_max_x: atomic<u32>;
var<workgroup> w_max_y: atomic<u32>;
var<workgroup> w_count: atomic<u32>;
var<workgroup> w_unsure: atomic<u32>;

// Gathers the person's cells of the mask just made (bound as `prev`): one global update per
// workgroup and counter.
@compute @workgroup_size(16, 16, 1)
fn stats(@builtin(global_invocation_id) id: vec3u, @builtin(local_invocation_index) li: u32) {
    if li == 0u {
        atomicStore(&w_min_x, NONE);
        atomicStore(&w_min_y, NONE);
        atomicStore(&w_max_x, 0u);
        atomicStore(&w_max_y, 0u);
        atomicStore(&w_count, 0u);
        atomicStore(&w_unsure, 0u);
    }
    workgroupBarrier();
    if id.x < P.work.x && id.y < P.work.y {
        let m = textureLoad(prev, vec2i(id.xy), 0).a;
        if m > 0.5 {
            atomicMin(&w_min_x, id.x);
            atomicMin(&w_min_y, id.y);
            atomicMax(&w_max_x, id.x);
            atomicMax(&w_max_y, id.y);
            atomicAdd(&w_count, 1u);
        }
        if m > 0.2 && m < 0.8 { atomicAdd(&w_unsure, 1u); }
    }
    workgroupBarrier();
    if li == 0u {
        let n = atomicLoad(&w_count);
        if n > 0u {
            atomicMin(&st.min_x, atomicLoad(&w_min_x));
            atomicMin(&st.min_y, atomicLoad(&w_min_y));
            atomicMax(&st.max_x, atomicLoad(&w_max_x));
            atomicMax(&st.max_y, atomicLoad(&w_max_y));
            atomicAdd(&st.count, n);
        }
        atomicAdd(&st.unsure, atomicLoad(&w_unsure));
    }
}

// Keeps an edge within 0.01 of where it is; else moves the fraction `shrink` of the way.
fn shrink_to(old: f32, goal: f32) -> f32 {
    if abs(old - goal) <= 0.01 { return old; }
    return old + (goal - old) * P.shrink;
}

// A box grows at once, shrinks slowly and with slack, and a settled box holds still.
fn grow_shrink(old: vec4f, goal: vec4f) -> vec4f {
    let slack = 0.03 * (goal.zw - goal.xy);
    let loose = clamp(goal + vec4f(-slack, slack), vec4f(0.0), vec4f(1.0));
    return vec4f(
        select(shrink_to(old.x, loose.x), goal.x, goal.x < old.x),
        select(shrink_to(old.y, loose.y), goal.y, goal.y < old.y),
        select(shrink_to(old.z, loose.z), goal.z, goal.z > old.z),
        select(shrink_to(old.w, loose.w), goal.w, goal.w > old.w));
}

@compute @workgroup_size(1, 1, 1)
fn roi() {
    let n = f32(atomicLoad(&st.count));
    let u = f32(atomicLoad(&st.unsure));
    let on = f32(atomicLoad(&st.o_count));
    let cells = f32(P.work.x) * f32(P.work.y);
    let seen_in = n >= max(16.0, 0.002 * cells) && u < 0.75 * n;
    let seen_out = on >= max(0.01 * cells, select(0.0, 0.25 * n, seen_in));
    if seen_in || seen_out {
        var lo_cell = vec2u(NONE);
        var hi_cell = vec2u(0u);
        if seen_in {
            lo_cell = min(lo_cell, vec2u(atomicLoad(&st.min_x), atomicLoad(&st.min_y)));
            hi_cell = max(hi_cell, vec2u(atomicLoad(&st.max_x), atomicLoad(&st.max_y)));
        }
        if seen_out {
            lo_cell = min(lo_cell, vec2u(atomicLoad(&st.o_min_x), atomicLoad(&st.o_min_y)));
            hi_cell = max(hi_cell, vec2u(atomicLoad(&st.o_max_x), atomicLoad(&st.o_max_y)));
        }
        let work = vec2f(P.work);
        let lo = vec2f(lo_cell) / work;
        let hi = (vec2f(hi_cell) + 1.0) / work;
        let pad = (hi - lo) * P.margin + 0.02;
        let a = lo - pad;
        let z = hi + pad;
        let picture = vec2f(P.pic);
        var w = (z.x - a.x) * picture.x;
        var h = (z.y - a.y) * picture.y;
        let shape = select(1.0, 16.0 / 9.0, w >= 1.3 * h);
        if w / h > shape { h = w / shape; } else { w = h * shape; }
        let k = max(max(P.min_side / w, P.min_side / shape / h), 1.0);
        let half = min(vec2f(w * k, h * k) / picture * 0.5, vec2f(0.5));
        let centre = clamp((a + z) / 2.0, half, 1.0 - half);
        st.roi = grow_shrink(st.roi, vec4f(centre - half, centre + half));
        st.lost = 0u;
    } else {
        if st.lost > 0u { st.roi = grow_shrink(st.roi, vec4f(0.0, 0.0, 1.0, 1.0)); }
        st.lost += 1u;
    }
    atomicStore(&st.min_x, NONE);
    atomicStore(&st.min_y, NONE);
    atomicStore(&st.max_x, 0u);
    atomicStore(&st.max_y, 0u);
    atomicStore(&st.count, 0u);
    atomicStore(&st.unsure, 0u);
    atomicStore(&st.o_min_x, NONE);
    atomicStore(&st.o_min_y, NONE);
    atomicStore(&st.o_max_x, 0u);
    atomicStore(&st.o_max_y, 0u);
    atomicStore(&st.o_count, 0u);
}
)";

// The guided filter over windows of (2 radius + 1)^2 cells, reads past the grid clamped to its
// edge: I is a plane's colour, p its matte.
constexpr std::string_view guided_code = R"(
@group(0) @binding(0) var gin: texture_2d<f32>;
@group(0) @binding(1) var gout: texture_storage_2d<rgba16float, write>;
@group(0) @binding(2) var<uniform> P: Params;

fn load(at: vec2i) -> vec4f {
    return textureLoad(gin, clamp(at, vec2i(0), vec2i(P.work) - vec2i(1)), 0);
}

// Each window's linear fit of the matte to the colour: a = (cov(I) + eps)^-1 cov(I, p) from the
// cofactors, b = mean(p) - a . mean(I).
@compute @workgroup_size(8, 8, 1)
fn coef_a(@builtin(global_invocation_id) id: vec3u) {
    if id.x >= P.work.x || id.y >= P.work.y { return; }
    let r = i32(min(P.radius, 8u));
    var mi = vec3f(0.0);
    var mp = 0.0;
    var mip = vec3f(0.0);
    var squares = vec3f(0.0);
    var crosses = vec3f(0.0);  // r g, g b, b r
    for (var dy = -r; dy <= r; dy++) {
        for (var dx = -r; dx <= r; dx++) {
            let v = load(vec2i(id.xy) + vec2i(dx, dy));
            mi += v.rgb;
            mp += v.a;
            mip += v.rgb * v.a;
            squares += v.rgb * v.rgb;
            crosses += v.rgb * v.gbr;
        }
    }
    let n = f32((2 * r + 1) * (2 * r + 1));
    mi /= n;
    mp /= n;
    mip /= n;
    squares /= n;
    crosses /= n;
    let cov = mip - mi * mp;
    let diagonal = squares - mi * mi + P.eps;
    let off = crosses - mi * mi.gbr;
    let c0 = vec3f(diagonal.x, off.x, off.z);
    let c1 = vec3f(off.x, diagonal.y, off.y);
    let c2 = vec3f(off.z, off.y, diagonal.z);
    let det = dot(c0, cross(c1, c2));
    var a = vec3f(0.0);
    if abs(det) > 1e-12 {
        a = vec3f(dot(cross(c1, c2), cov), dot(cross(c2, c0), cov), dot(cross(c0, c1), cov)) / det;
    }
    textureStore(gout, vec2i(id.xy), vec4f(a, mp - dot(a, mi)));
}

// The coefficients of every window that holds the cell, averaged.
@compute @workgroup_size(8, 8, 1)
fn coef_b(@builtin(global_invocation_id) id: vec3u) {
    if id.x >= P.work.x || id.y >= P.work.y { return; }
    let r = i32(min(P.radius, 8u));
    var sum = vec4f(0.0);
    for (var dy = -r; dy <= r; dy++) {
        for (var dx = -r; dx <= r; dx++) {
            sum += load(vec2i(id.xy) + vec2i(dx, dy));
        }
    }
    textureStore(gout, vec2i(id.xy), sum / f32((2 * r + 1) * (2 * r + 1)));
}
)";

constexpr std::array<std::string_view, 5> matte_entries = {"fuse", "stats", "roi", "coef_a",
                                                           "coef_b"};

}  // namespace

std::string matte_fuse_wgsl() {
    return std::string(matte_head) + std::string(fuse_code);
}

std::string matte_guided_wgsl() {
    return std::string(matte_head) + std::string(guided_code);
}

std::string_view matte_pass_entry(MattePass pass) {
    return matte_entries[static_cast<size_t>(pass)];
}

}  // namespace tandra::render
