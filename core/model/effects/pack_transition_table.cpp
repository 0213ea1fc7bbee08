// The pack transitions: each row's WGSL text was converted from the GLSL original in the
// gl-transitions collection by the pack conversion tool. The texts are data: the renderer
// compiles them through the shader template as transitions, and the catalogue reads their
// "//@" headers.

#include "model/effects/pack_transition.h"

namespace tandra {
namespace {
constexpr std::string_view advanced_mosaic_source =
    R"wgsl(// "AdvancedMosaic" from the gl-transitions collection, by Sergey Kosarevsky (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Advanced mosaic
//@ about: By Sergey Kosarevsky, from the gl-transitions collection.
//@ param pixel_size: float = 50 [0, 100] "Pixel size"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_pixelSize: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var T: f32 = gt_progress;
    var half_: f32 = 0.5;
    var size: f32 = select(mix(gtu_pixelSize, 1.0, ((T - half_) / half_)), mix(1.0, gtu_pixelSize, (T / half_)), (T < half_));
    var D: f32 = (size * 0.005);
    var UV: vec2<f32> = ((uv - 0.5) / D);
    var coord: vec2<f32> = clamp(((D * (ceil((UV - 0.5)))) + 0.5), vec2<f32>(0.0), vec2<f32>(1.0));
    var C0: vec4<f32> = getFromColor(coord);
    var C1: vec4<f32> = getToColor(coord);
    return mix(C0, C1, T);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_pixelSize = params.pixel_size;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view angular_source =
    R"wgsl(// "angular" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Angular
//@ about: By Fernando Kuteken, from the gl-transitions collection.
//@ param starting_angle: float = 90 [0, 360] "Starting angle"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_startingAngle: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var offset: f32 = ((gtu_startingAngle * 3.141592653589) / 180.0);
    var angle: f32 = (atan2((uv.y - 0.5), (uv.x - 0.5)) + offset);
    var normalizedAngle: f32 = ((angle + 3.141592653589) / (2.0 * 3.141592653589));
    normalizedAngle = (normalizedAngle - floor(normalizedAngle));
    return mix(getFromColor(uv), getToColor(uv), step(normalizedAngle, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_startingAngle = params.starting_angle;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view block_dissolve_source =
    R"wgsl(// "BlockDissolve" from the gl-transitions collection, by nwoeanhinnogaehr (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Block dissolve
//@ about: By nwoeanhinnogaehr, from the gl-transitions collection.
//@ param blocksize: float = 0.02 [0, 1] "Blocksize"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_blocksize: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(uv), getToColor(uv), step(rand(floor((uv / gtu_blocksize))), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_blocksize = params.blocksize;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view book_flip_source =
    R"wgsl(// "BookFlip" from the gl-transitions collection, by hong (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Book flip
//@ about: By hong, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn skewRight(p: vec2<f32>) -> vec2<f32> {
    var skewX: f32 = (((p.x - gt_progress) / (0.5 - gt_progress)) * 0.5);
    var skewY: f32 = ((((p.y - 0.5) / (0.5 + ((gt_progress * (p.x - 0.5)) / 0.5))) * 0.5) + 0.5);
    return vec2<f32>(skewX, skewY);
}
fn skewLeft(p: vec2<f32>) -> vec2<f32> {
    var skewX: f32 = ((((p.x - 0.5) / (gt_progress - 0.5)) * 0.5) + 0.5);
    var skewY: f32 = ((((p.y - 0.5) / (0.5 + (((1.0 - gt_progress) * (0.5 - p.x)) / 0.5))) * 0.5) + 0.5);
    return vec2<f32>(skewX, skewY);
}
fn addShade() -> vec4<f32> {
    var shadeVal: f32 = max(0.7, (abs((gt_progress - 0.5)) * 2.0));
    return vec4<f32>(vec3<f32>(shadeVal), 1.0);
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var pr: f32 = step((1.0 - gt_progress), p.x);
    if ((p.x < 0.5)) {
        return mix(getFromColor(p), (getToColor(skewLeft(p)) * addShade()), pr);
    } else {
        return mix((getFromColor(skewRight(p)) * addShade()), getToColor(p), pr);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view bounce_source =
    R"wgsl(// "Bounce" from the gl-transitions collection, by Adrian Purser (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Bounce
//@ about: By Adrian Purser, from the gl-transitions collection.
//@ param shadow_color: color = #00000099 "Shadow color"
//@ param shadow_height: float = 0.075 [0, 1] "Shadow height"
//@ param bounces: float = 3 [0, 9] "Bounces"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_shadow_colour: vec4<f32>;
var<private> gtu_shadow_height: f32;
var<private> gtu_bounces: f32;

const PI: f32 = 3.14159265358;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var time: f32 = gt_progress;
    var stime: f32 = sin(((time * PI) / 2.0));
    var phase: f32 = ((time * PI) * gtu_bounces);
    var y: f32 = ((abs(cos(phase))) * (1.0 - stime));
    var d: f32 = (uv.y - y);
    return mix(mix(getToColor(uv), gtu_shadow_colour, (step(d, gtu_shadow_height) * (1.0 - mix((((d / gtu_shadow_height) * gtu_shadow_colour.a) + (1.0 - gtu_shadow_colour.a)), 1.0, smoothstep(0.95, 1.0, gt_progress))))), getFromColor(vec2<f32>(uv.x, (uv.y + (1.0 - y)))), step(d, 0.0));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_shadow_colour = vec4<f32>(to_srgb(params.shadow_color.rgb), params.shadow_color.a);
    gtu_shadow_height = params.shadow_height;
    gtu_bounces = params.bounces;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view bow_tie_source =
    R"wgsl(// "BowTieWithParameter" from the gl-transitions collection, by KMojek (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Bow tie
//@ about: By KMojek, from the gl-transitions collection.
//@ param adjust: float = 0.5 [0, 1] "Adjust"
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_adjust: f32;
var<private> gtu_reverse: bool;

fn check(p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> f32 {
    return (((p1.x - p3.x) * (p2.y - p3.y)) - ((p2.x - p3.x) * (p1.y - p3.y)));
}
fn pointInTriangle(pt: vec2<f32>, p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> bool {
    var b1: bool = (check(pt, p1, p2) < 0.0);
    var b2: bool = (check(pt, p2, p3) < 0.0);
    var b3: bool = (check(pt, p3, p1) < 0.0);
    return ((b1 == b2) && (b2 == b3));
}
const height: f32 = 0.5;
fn transition_firstHalf(uv: vec2<f32>, prog: f32) -> vec4<f32> {
    if ((uv.y < 0.5)) {
        var botLeft: vec2<f32> = vec2<f32>(-0.0, (prog - height));
        var botRight: vec2<f32> = vec2<f32>(1.0, (prog - height));
        var tip: vec2<f32> = vec2<f32>(gtu_adjust, prog);
        if (pointInTriangle(uv, botLeft, botRight, tip)) {
            return getToColor(uv);
        }
    } else {
        var topLeft: vec2<f32> = vec2<f32>(-0.0, ((1.0 - prog) + height));
        var topRight: vec2<f32> = vec2<f32>(1.0, ((1.0 - prog) + height));
        var tip: vec2<f32> = vec2<f32>(gtu_adjust, (1.0 - prog));
        if (pointInTriangle(uv, topLeft, topRight, tip)) {
            return getToColor(uv);
        }
    }
    return getFromColor(uv);
}
fn transition_secondHalf(uv: vec2<f32>, prog: f32) -> vec4<f32> {
    if ((uv.x > gtu_adjust)) {
        var top: vec2<f32> = vec2<f32>((prog + height), 1.0);
        var bot: vec2<f32> = vec2<f32>((prog + height), -0.0);
        var tip: vec2<f32> = vec2<f32>(mix(gtu_adjust, 1.0, (2.0 * (prog - 0.5))), 0.5);
        if (pointInTriangle(uv, top, bot, tip)) {
            return getFromColor(uv);
        }
    } else {
        var top: vec2<f32> = vec2<f32>(((1.0 - prog) - height), 1.0);
        var bot: vec2<f32> = vec2<f32>(((1.0 - prog) - height), -0.0);
        var tip: vec2<f32> = vec2<f32>(mix(gtu_adjust, 0.0, (2.0 * (prog - 0.5))), 0.5);
        if (pointInTriangle(uv, top, bot, tip)) {
            return getFromColor(uv);
        }
    }
    return getToColor(uv);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if (gtu_reverse) {
        return select(transition_firstHalf(uv, (1.0 - gt_progress)), transition_secondHalf(uv, (1.0 - gt_progress)), (gt_progress < 0.5));
    } else {
        return select(transition_secondHalf(uv, gt_progress), transition_firstHalf(uv, gt_progress), (gt_progress < 0.5));
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_adjust = params.adjust;
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view bow_tie_horizontal_source =
    R"wgsl(// "BowTieHorizontal" from the gl-transitions collection, by huynx (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Bow tie, horizontal
//@ about: By huynx, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

const bottom_left: vec2<f32> = vec2<f32>(0.0, 1.0);
const bottom_right: vec2<f32> = vec2<f32>(1.0, 1.0);
const top_left: vec2<f32> = vec2<f32>(0.0, 0.0);
const top_right: vec2<f32> = vec2<f32>(1.0, 0.0);
const center: vec2<f32> = vec2<f32>(0.5, 0.5);
fn check(p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> f32 {
    return (((p1.x - p3.x) * (p2.y - p3.y)) - ((p2.x - p3.x) * (p1.y - p3.y)));
}
fn PointInTriangle(pt: vec2<f32>, p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> bool {
    var b1: bool;
    var b2: bool;
    var b3: bool;
    b1 = (check(pt, p1, p2) < 0.0);
    b2 = (check(pt, p2, p3) < 0.0);
    b3 = (check(pt, p3, p1) < 0.0);
    return ((b1 == b2) && (b2 == b3));
}
fn in_left_triangle(p: vec2<f32>) -> bool {
    var vertex1: vec2<f32>;
    var vertex2: vec2<f32>;
    var vertex3: vec2<f32>;
    vertex1 = vec2<f32>(gt_progress, 0.5);
    vertex2 = vec2<f32>(0.0, (0.5 - gt_progress));
    vertex3 = vec2<f32>(0.0, (0.5 + gt_progress));
    if (PointInTriangle(p, vertex1, vertex2, vertex3)) {
        return true;
    }
    return false;
}
fn in_right_triangle(p: vec2<f32>) -> bool {
    var vertex1: vec2<f32>;
    var vertex2: vec2<f32>;
    var vertex3: vec2<f32>;
    vertex1 = vec2<f32>((1.0 - gt_progress), 0.5);
    vertex2 = vec2<f32>(1.0, (0.5 - gt_progress));
    vertex3 = vec2<f32>(1.0, (0.5 + gt_progress));
    if (PointInTriangle(p, vertex1, vertex2, vertex3)) {
        return true;
    }
    return false;
}
fn blur_edge(bot1: vec2<f32>, bot2: vec2<f32>, top: vec2<f32>, testPt: vec2<f32>) -> f32 {
    var lineDir: vec2<f32> = (bot1 - top);
    var perpDir: vec2<f32> = vec2<f32>(lineDir.y, -lineDir.x);
    var dirToPt1: vec2<f32> = (bot1 - testPt);
    var dist1: f32 = abs(dot(normalize(perpDir), dirToPt1));
    lineDir = (bot2 - top);
    perpDir = vec2<f32>(lineDir.y, -lineDir.x);
    dirToPt1 = (bot2 - testPt);
    var min_dist: f32 = min(abs(dot(normalize(perpDir), dirToPt1)), dist1);
    if ((min_dist < 0.005)) {
        return (min_dist / 0.005);
    } else {
        return 1.0;
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if (in_left_triangle(uv)) {
        if ((gt_progress < 0.1)) {
            return getFromColor(uv);
        }
        if ((uv.x < 0.5)) {
            var vertex1: vec2<f32> = vec2<f32>(gt_progress, 0.5);
            var vertex2: vec2<f32> = vec2<f32>(0.0, (0.5 - gt_progress));
            var vertex3: vec2<f32> = vec2<f32>(0.0, (0.5 + gt_progress));
            return mix(getFromColor(uv), getToColor(uv), blur_edge(vertex2, vertex3, vertex1, uv));
        } else {
            if ((gt_progress > 0.0)) {
                return getToColor(uv);
            } else {
                return getFromColor(uv);
            }
        }
    } else if (in_right_triangle(uv)) {
        if ((uv.x >= 0.5)) {
            var vertex1: vec2<f32> = vec2<f32>((1.0 - gt_progress), 0.5);
            var vertex2: vec2<f32> = vec2<f32>(1.0, (0.5 - gt_progress));
            var vertex3: vec2<f32> = vec2<f32>(1.0, (0.5 + gt_progress));
            return mix(getFromColor(uv), getToColor(uv), blur_edge(vertex2, vertex3, vertex1, uv));
        } else {
            return getFromColor(uv);
        }
    } else {
        return getFromColor(uv);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view bow_tie_vertical_source =
    R"wgsl(// "BowTieVertical" from the gl-transitions collection, by huynx (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Bow tie, vertical
//@ about: By huynx, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn check(p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> f32 {
    return (((p1.x - p3.x) * (p2.y - p3.y)) - ((p2.x - p3.x) * (p1.y - p3.y)));
}
fn PointInTriangle(pt: vec2<f32>, p1: vec2<f32>, p2: vec2<f32>, p3: vec2<f32>) -> bool {
    var b1: bool;
    var b2: bool;
    var b3: bool;
    b1 = (check(pt, p1, p2) < 0.0);
    b2 = (check(pt, p2, p3) < 0.0);
    b3 = (check(pt, p3, p1) < 0.0);
    return ((b1 == b2) && (b2 == b3));
}
fn in_top_triangle(p: vec2<f32>) -> bool {
    var vertex1: vec2<f32>;
    var vertex2: vec2<f32>;
    var vertex3: vec2<f32>;
    vertex1 = vec2<f32>(0.5, gt_progress);
    vertex2 = vec2<f32>((0.5 - gt_progress), 0.0);
    vertex3 = vec2<f32>((0.5 + gt_progress), 0.0);
    if (PointInTriangle(p, vertex1, vertex2, vertex3)) {
        return true;
    }
    return false;
}
fn in_bottom_triangle(p: vec2<f32>) -> bool {
    var vertex1: vec2<f32>;
    var vertex2: vec2<f32>;
    var vertex3: vec2<f32>;
    vertex1 = vec2<f32>(0.5, (1.0 - gt_progress));
    vertex2 = vec2<f32>((0.5 - gt_progress), 1.0);
    vertex3 = vec2<f32>((0.5 + gt_progress), 1.0);
    if (PointInTriangle(p, vertex1, vertex2, vertex3)) {
        return true;
    }
    return false;
}
fn blur_edge(bot1: vec2<f32>, bot2: vec2<f32>, top: vec2<f32>, testPt: vec2<f32>) -> f32 {
    var lineDir: vec2<f32> = (bot1 - top);
    var perpDir: vec2<f32> = vec2<f32>(lineDir.y, -lineDir.x);
    var dirToPt1: vec2<f32> = (bot1 - testPt);
    var dist1: f32 = abs(dot(normalize(perpDir), dirToPt1));
    lineDir = (bot2 - top);
    perpDir = vec2<f32>(lineDir.y, -lineDir.x);
    dirToPt1 = (bot2 - testPt);
    var min_dist: f32 = min(abs(dot(normalize(perpDir), dirToPt1)), dist1);
    if ((min_dist < 0.005)) {
        return (min_dist / 0.005);
    } else {
        return 1.0;
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if (in_top_triangle(uv)) {
        if ((gt_progress < 0.1)) {
            return getFromColor(uv);
        }
        if ((uv.y < 0.5)) {
            var vertex1: vec2<f32> = vec2<f32>(0.5, gt_progress);
            var vertex2: vec2<f32> = vec2<f32>((0.5 - gt_progress), 0.0);
            var vertex3: vec2<f32> = vec2<f32>((0.5 + gt_progress), 0.0);
            return mix(getFromColor(uv), getToColor(uv), blur_edge(vertex2, vertex3, vertex1, uv));
        } else {
            if ((gt_progress > 0.0)) {
                return getToColor(uv);
            } else {
                return getFromColor(uv);
            }
        }
    } else if (in_bottom_triangle(uv)) {
        if ((uv.y >= 0.5)) {
            var vertex1: vec2<f32> = vec2<f32>(0.5, (1.0 - gt_progress));
            var vertex2: vec2<f32> = vec2<f32>((0.5 - gt_progress), 1.0);
            var vertex3: vec2<f32> = vec2<f32>((0.5 + gt_progress), 1.0);
            return mix(getFromColor(uv), getToColor(uv), blur_edge(vertex2, vertex3, vertex1, uv));
        } else {
            return getFromColor(uv);
        }
    } else {
        return getFromColor(uv);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view box_source =
    R"wgsl(// "Box" from the gl-transitions collection, by lql (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Box
//@ about: By lql, from the gl-transitions collection.
//@ param rect_in: int = 1 [0, 1] "Grow inward (1) or outward (0)"
//@ param location: int = 0 [0, 4] "From (0 center, 1–4 corners)"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_rectIn: i32;
var<private> gtu_location: i32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: f32 = select(gt_progress, (1.0 - gt_progress), (gtu_rectIn == 1));
    var x1: f32;
    var y1: f32;
    var x2: f32;
    var y2: f32;
    if ((gtu_location == 0)) {
        y1 = (0.5 * (1.0 - p));
        x1 = y1;
        y2 = (1.0 - x1);
        x2 = y2;
    } else {
        x1 = select((1.0 - p), 0.0, ((gtu_location == 1) || (gtu_location == 2)));
        y1 = select(0.0, (1.0 - p), ((gtu_location == 1) || (gtu_location == 3)));
        x2 = select(1.0, p, ((gtu_location == 1) || (gtu_location == 2)));
        y2 = select(p, 1.0, ((gtu_location == 1) || (gtu_location == 3)));
    }
    var in_rect: f32 = (((step(x1, uv.x) * step(uv.x, x2)) * step(y1, uv.y)) * step(uv.y, y2));
    in_rect = select(in_rect, (1.0 - in_rect), (gtu_rectIn == 1));
    return mix(getFromColor(uv), getToColor(uv), in_rect);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_rectIn = params.rect_in;
    gtu_location = params.location;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view burn_source =
    R"wgsl(// "burn" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Burn
//@ about: By gre, from the gl-transitions collection.
//@ param color: color = #e66633 "Color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_color: vec3<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix((getFromColor(uv) + vec4<f32>((gt_progress * gtu_color), 1.0)), (getToColor(uv) + vec4<f32>(((1.0 - gt_progress) * gtu_color), 1.0)), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_color = to_srgb(params.color.rgb);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view burn_through_source =
    R"wgsl(// "burn0" from the gl-transitions collection, by liubailin2020@gmail.com (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Burn through
//@ about: By liubailin2020@gmail.com, from the gl-transitions collection.
//@ param burn_color: color = #ff8000 "Burn color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_burnColor: vec3<f32>;

fn random(st: vec2<f32>) -> f32 {
    return fract((sin(dot(st.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453123));
}
fn noise(st: vec2<f32>) -> f32 {
    var i: vec2<f32> = floor(st);
    var f: vec2<f32> = fract(st);
    var a: f32 = random(i);
    var b: f32 = random((i + vec2<f32>(1.0, 0.0)));
    var c: f32 = random((i + vec2<f32>(0.0, 1.0)));
    var d: f32 = random((i + vec2<f32>(1.0, 1.0)));
    var u: vec2<f32> = ((f * f) * (3.0 - (2.0 * f)));
    return ((mix(a, b, u.x) + (((c - a) * u.y) * (1.0 - u.x))) + (((d - b) * u.x) * u.y));
}
fn fbm(st_in: vec2<f32>) -> f32 {
    var st: vec2<f32> = st_in;
    var value: f32 = 0.0;
    var amplitude: f32 = 0.5;
    for (var i: i32 = 0; (i < 4); i++) {
        value += (amplitude * noise(st));
        st *= 2.0;
        amplitude *= 0.5;
    }
    return value;
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var from_2: vec4<f32> = getFromColor(uv);
    var to: vec4<f32> = getToColor(uv);
    var n: f32 = fbm((uv * 4.0));
    var l: f32 = smoothstep(gt_progress, (gt_progress + 0.05), n);
    var edge: f32 = (((1.0 - l) * l) * 5.0);
    return (mix(to, from_2, l) + (vec4<f32>(gtu_burnColor, 0.0) * edge));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_burnColor = to_srgb(params.burn_color.rgb);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view butterfly_wave_source =
    R"wgsl(// "ButterflyWaveScrawler" from the gl-transitions collection, by mandubian (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Butterfly wave
//@ about: By mandubian, from the gl-transitions collection.
//@ param amplitude: float = 1 [0, 2] "Amplitude"
//@ param waves: float = 30 [0, 60] "Waves"
//@ param color_separation: float = 0.3 [0, 1] "Color separation"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_amplitude: f32;
var<private> gtu_waves: f32;
var<private> gtu_colorSeparation: f32;

const PI: f32 = 3.14159265358979323846264;
fn compute(p: vec2<f32>, progress: f32, center: vec2<f32>) -> f32 {
    var o: vec2<f32> = ((p * sin((progress * gtu_amplitude))) - center);
    var h: vec2<f32> = vec2<f32>(1.0, 0.0);
    var theta: f32 = (acos(dot(o, h)) * gtu_waves);
    var s: f32 = sin((((2.0 * theta) - PI) / 24.0));
    var s2: f32 = (s * s);
    return (((exp(cos(theta)) - (2.0 * cos((4.0 * theta)))) + ((s2 * s2) * s)) / 10.0);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var p: vec2<f32> = uv;
    var inv: f32 = (1.0 - gt_progress);
    var disp: f32 = compute(p, gt_progress, vec2<f32>(0.5, 0.5));
    var texTo: vec4<f32> = getToColor((p + (inv * disp)));
    var texFrom: vec4<f32> = vec4<f32>((getFromColor((p + ((gt_progress * disp) * (1.0 - gtu_colorSeparation))))).r, (getFromColor((p + (gt_progress * disp)))).g, (getFromColor((p + ((gt_progress * disp) * (1.0 + gtu_colorSeparation))))).b, 1.0);
    return ((texTo * gt_progress) + (texFrom * inv));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_amplitude = params.amplitude;
    gtu_waves = params.waves;
    gtu_colorSeparation = params.color_separation;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view chessboard_source =
    R"wgsl(// "chessboard" from the gl-transitions collection, by lql (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Chessboard
//@ about: By lql, from the gl-transitions collection.
//@ param grid_num: float = 10 [0, 20] "Squares across"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_grid_num: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var st: vec2<f32> = (uv * gtu_grid_num);
    var idx: vec2<f32> = floor(st);
    var grid: vec2<f32> = fract(st);
    var a: vec4<f32> = getFromColor(uv);
    var b: vec4<f32> = getToColor(uv);
    var checker: f32 = ((idx.x + idx.y) - 2.0 * floor((idx.x + idx.y) / 2.0));
    var mixFactor: f32;
    if ((gt_progress <= 0.5)) {
        mixFactor = select(0.0, step(grid.x, (gt_progress * 2.0)), (checker > 0.5));
    } else {
        mixFactor = select(1.0, step(grid.x, ((gt_progress - 0.5) * 2.0)), (checker < 0.5));
    }
    return mix(a, b, mixFactor);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_grid_num = params.grid_num;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view circle_source =
    R"wgsl(// "circle" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Circle
//@ about: By Fernando Kuteken, from the gl-transitions collection.
//@ param center_x: float = 0.5 [0, 1] "Center X"
//@ param center_y: float = 0.5 [0, 1] "Center Y"
//@ param back_color: color = #1a1a1a "Back color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_center: vec2<f32>;
var<private> gtu_backColor: vec3<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var distance_2: f32 = length((uv - gtu_center));
    var radius: f32 = (sqrt(8.0) * abs((gt_progress - 0.5)));
    if ((distance_2 > radius)) {
        return vec4<f32>(gtu_backColor, 1.0);
    } else {
        if ((gt_progress < 0.5)) {
            return getFromColor(uv);
        } else {
            return getToColor(uv);
        }
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    gtu_backColor = to_srgb(params.back_color.rgb);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view circle_crop_source =
    R"wgsl(// "CircleCrop" from the gl-transitions collection, by fkuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Circle crop
//@ about: By fkuteken, from the gl-transitions collection.
//@ param bgcolor: color = #000000 "Background color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_bgcolor: vec4<f32>;

var<private> ratio2: vec2<f32>;
var<private> s: f32;
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var dist: f32 = length(((vec2<f32>(p) - 0.5) * ratio2));
    return mix(select(getToColor(p), getFromColor(p), (gt_progress < 0.5)), gtu_bgcolor, step(s, dist));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_bgcolor = vec4<f32>(to_srgb(params.bgcolor.rgb), params.bgcolor.a);
    ratio2 = vec2<f32>(1.0, (1.0 / gt_ratio));
    s = pow((2.0 * abs((gt_progress - 0.5))), 3.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view circle_open_source =
    R"wgsl(// "circleopen" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Circle open
//@ about: By gre, from the gl-transitions collection.
//@ param smoothness: float = 0.3 [0, 1] "Smoothness"
//@ param opening: bool = true "Opening"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_smoothness: f32;
var<private> gtu_opening: bool;

const center: vec2<f32> = vec2<f32>(0.5, 0.5);
const SQRT_2: f32 = 1.414213562373;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var x: f32 = select((1.0 - gt_progress), gt_progress, gtu_opening);
    var m: f32 = smoothstep(-gtu_smoothness, 0.0, ((SQRT_2 * distance(center, uv)) - (x * (1.0 + gtu_smoothness))));
    return mix(getFromColor(uv), getToColor(uv), select(m, (1.0 - m), gtu_opening));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_smoothness = params.smoothness;
    gtu_opening = params.opening;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view color_distance_source =
    R"wgsl(// "ColourDistance" from the gl-transitions collection, by P-Seebauer (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Color distance
//@ about: By P-Seebauer, from the gl-transitions collection.
//@ param power: float = 5 [0, 10] "Power"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_power: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var fTex: vec4<f32> = getFromColor(p);
    var tTex: vec4<f32> = getToColor(p);
    var m: f32 = step(distance(fTex, tTex), gt_progress);
    return mix(mix(fTex, tTex, m), tTex, pow(gt_progress, gtu_power));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_power = params.power;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view color_phase_source =
    R"wgsl(// "colorphase" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Color phase
//@ about: By gre, from the gl-transitions collection.
//@ param from_step_x: float = 0 [0, 1] "From step X"
//@ param from_step_y: float = 0.2 [0, 1] "From step Y"
//@ param from_step_z: float = 0.4 [0, 1] "From step Z"
//@ param from_step_w: float = 0 [0, 1] "From step W"
//@ param to_step_x: float = 0.6 [0, 1] "To step X"
//@ param to_step_y: float = 0.8 [0, 1] "To step Y"
//@ param to_step_z: float = 1 [0, 1] "To step Z"
//@ param to_step_w: float = 1 [0, 1] "To step W"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_fromStep: vec4<f32>;
var<private> gtu_toStep: vec4<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var a: vec4<f32> = getFromColor(uv);
    var b: vec4<f32> = getToColor(uv);
    return mix(a, b, smoothstep(gtu_fromStep, gtu_toStep, vec4<f32>(gt_progress)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_fromStep = vec4<f32>(params.from_step_x, params.from_step_y, params.from_step_z, params.from_step_w);
    gtu_toStep = vec4<f32>(params.to_step_x, params.to_step_y, params.to_step_z, params.to_step_w);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view coord_from_in_source =
    R"wgsl(// "coord-from-in" from the gl-transitions collection, by haiyoucuv (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Coordinate warp
//@ about: By haiyoucuv, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var coordTo: vec4<f32> = getToColor(uv);
    var coordFrom: vec4<f32> = getFromColor(uv);
    return mix(getFromColor(mix(uv, coordTo.rg, gt_progress)), getToColor(mix(coordFrom.rg, uv, gt_progress)), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view crazy_parametric_source =
    R"wgsl(// "CrazyParametricFun" from the gl-transitions collection, by mandubian (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Crazy parametric
//@ about: By mandubian, from the gl-transitions collection.
//@ param a: float = 4 [0, 8] "A"
//@ param b: float = 1 [0, 2] "B"
//@ param amplitude: float = 120 [0, 300] "Amplitude"
//@ param smoothness: float = 0.1 [0, 1] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_a: f32;
var<private> gtu_b: f32;
var<private> gtu_amplitude: f32;
var<private> gtu_smoothness: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var dir: vec2<f32> = (p - vec2<f32>(0.5));
    var dist: f32 = length(dir);
    var x: f32 = (((gtu_a - gtu_b) * cos(gt_progress)) + (gtu_b * cos((gt_progress * ((gtu_a / gtu_b) - 1.0)))));
    var y: f32 = (((gtu_a - gtu_b) * sin(gt_progress)) - (gtu_b * sin((gt_progress * ((gtu_a / gtu_b) - 1.0)))));
    var offset: vec2<f32> = ((dir * vec2<f32>(sin((((gt_progress * dist) * gtu_amplitude) * x)), sin((((gt_progress * dist) * gtu_amplitude) * y)))) / gtu_smoothness);
    return mix(getFromColor((p + offset)), getToColor(p), smoothstep(0.2, 1.0, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_a = params.a;
    gtu_b = params.b;
    gtu_amplitude = params.amplitude;
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view cross_warp_source =
    R"wgsl(// "crosswarp" from the gl-transitions collection, by Eke Péter <peterekepeter@gmail.com> (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Cross warp
//@ about: By Eke Péter <peterekepeter@gmail.com>, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var x: f32 = gt_progress;
    x = smoothstep(0.0, 1.0, (((x * 2.0) + p.x) - 1.0));
    return mix(getFromColor((((p - 0.5) * (1.0 - x)) + 0.5)), getToColor((((p - 0.5) * x) + 0.5)), x);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view cross_zoom_source =
    R"wgsl(// "CrossZoom" from the gl-transitions collection, by rectalogic (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Cross zoom
//@ about: By rectalogic, from the gl-transitions collection.
//@ param strength: float = 0.4 [0, 1] "Strength"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_strength: f32;

const PI: f32 = 3.141592653589793;
fn Linear_ease(begin: f32, change: f32, duration: f32, time: f32) -> f32 {
    return (((change * time) / duration) + begin);
}
fn Exponential_easeInOut(begin: f32, change: f32, duration: f32, time_in: f32) -> f32 {
    var time: f32 = time_in;
    if ((time == 0.0)) {
        return begin;
    } else if ((time == duration)) {
        return (begin + change);
    }
    time = (time / (duration / 2.0));
    if ((time < 1.0)) {
        return (((change / 2.0) * pow(2.0, (10.0 * (time - 1.0)))) + begin);
    }
    return (((change / 2.0) * (-(pow(2.0, (-10.0 * (time - 1.0)))) + 2.0)) + begin);
}
fn Sinusoidal_easeInOut(begin: f32, change: f32, duration: f32, time: f32) -> f32 {
    return (((-change / 2.0) * (cos(((PI * time) / duration)) - 1.0)) + begin);
}
fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn crossFade(uv: vec2<f32>, dissolve: f32) -> vec4<f32> {
    return mix(getFromColor(uv), getToColor(uv), dissolve);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var texCoord: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var center: vec2<f32> = vec2<f32>(Linear_ease(0.25, 0.5, 1.0, gt_progress), 0.5);
    var dissolve: f32 = Exponential_easeInOut(0.0, 1.0, 1.0, gt_progress);
    var strength: f32 = Sinusoidal_easeInOut(0.0, gtu_strength, 0.5, gt_progress);
    var color: vec4<f32> = vec4<f32>(0.0);
    var total: f32 = 0.0;
    var toCenter: vec2<f32> = (center - texCoord);
    var offset: f32 = rand(uv);
    for (var t: f32 = 0.0; (t <= 40.0); t += 1.0) {
        var percent: f32 = ((t + offset) / 40.0);
        var weight: f32 = (4.0 * (percent - (percent * percent)));
        color += (crossFade((texCoord + ((toCenter * percent) * strength)), dissolve) * weight);
        total += weight;
    }
    return (color / total);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_strength = params.strength;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view crosshatch_source =
    R"wgsl(// "crosshatch" from the gl-transitions collection, by pthrasher (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Crosshatch
//@ about: By pthrasher, from the gl-transitions collection.
//@ param center_x: float = 0.5 [0, 1] "Center X"
//@ param center_y: float = 0.5 [0, 1] "Center Y"
//@ param threshold: float = 3 [0, 6] "Threshold"
//@ param fade_edge: float = 0.1 [0, 1] "Fade edge"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_center: vec2<f32>;
var<private> gtu_threshold: f32;
var<private> gtu_fadeEdge: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var dist: f32 = (distance(gtu_center, p) / gtu_threshold);
    var r: f32 = (gt_progress - min(rand(vec2<f32>(p.y, 0.0)), rand(vec2<f32>(0.0, p.x))));
    return mix(getFromColor(p), getToColor(p), mix(0.0, mix(step(dist, r), 1.0, smoothstep((1.0 - gtu_fadeEdge), 1.0, gt_progress)), smoothstep(0.0, gtu_fadeEdge, gt_progress)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    gtu_threshold = params.threshold;
    gtu_fadeEdge = params.fade_edge;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view cube_source =
    R"wgsl(// "cube" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Cube
//@ about: By gre, from the gl-transitions collection.
//@ param persp: float = 0.7 [0, 1] "Perspective"
//@ param unzoom: float = 0.3 [0, 1] "Unzoom"
//@ param reflection: float = 0.4 [0, 1] "Reflection"
//@ param floating: float = 3 [0, 6] "Floating"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_persp: f32;
var<private> gtu_unzoom: f32;
var<private> gtu_reflection: f32;
var<private> gtu_floating: f32;

fn project(p: vec2<f32>) -> vec2<f32> {
    return ((p * vec2<f32>(1.0, -1.2)) + vec2<f32>(0.0, (-gtu_floating / 100.0)));
}
fn inBounds(p: vec2<f32>) -> bool {
    return (all((vec2<f32>(0.0) < p)) && all((p < vec2<f32>(1.0))));
}
fn bgColor(p: vec2<f32>, pfr_in: vec2<f32>, pto_in: vec2<f32>) -> vec4<f32> {
    var pfr: vec2<f32> = pfr_in;
    var pto: vec2<f32> = pto_in;
    var c: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
    pfr = project(pfr);
    if (inBounds(pfr)) {
        c += mix(vec4<f32>(0.0), getFromColor(pfr), (gtu_reflection * mix(1.0, 0.0, pfr.y)));
    }
    pto = project(pto);
    if (inBounds(pto)) {
        c += mix(vec4<f32>(0.0), getToColor(pto), (gtu_reflection * mix(1.0, 0.0, pto.y)));
    }
    return c;
}
fn xskew(p: vec2<f32>, persp: f32, center: f32) -> vec2<f32> {
    var x: f32 = mix(p.x, (1.0 - p.x), center);
    return (((vec2<f32>(x, ((p.y - ((0.5 * (1.0 - persp)) * x)) / (1.0 + ((persp - 1.0) * x)))) - vec2<f32>((0.5 - distance(center, 0.5)), 0.0)) * vec2<f32>(((0.5 / distance(center, 0.5)) * (select(-1.0, 1.0, (center < 0.5)))), 1.0)) + vec2<f32>(select(1.0, 0.0, (center < 0.5)), 0.0));
}
fn gt_transition(op: vec2<f32>) -> vec4<f32> {
    var uz: f32 = ((gtu_unzoom * 2.0) * (0.5 - distance(0.5, gt_progress)));
    var p: vec2<f32> = ((-uz * 0.5) + ((1.0 + uz) * op));
    var fromP: vec2<f32> = xskew(((p - vec2<f32>(gt_progress, 0.0)) / vec2<f32>((1.0 - gt_progress), 1.0)), (1.0 - mix(gt_progress, 0.0, gtu_persp)), 0.0);
    var toP: vec2<f32> = xskew((p / vec2<f32>(gt_progress, 1.0)), mix(pow(gt_progress, 2.0), 1.0, gtu_persp), 1.0);
    if (inBounds(fromP)) {
        return getFromColor(fromP);
    } else if (inBounds(toP)) {
        return getToColor(toP);
    }
    return bgColor(op, fromP, toP);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_persp = params.persp;
    gtu_unzoom = params.unzoom;
    gtu_reflection = params.reflection;
    gtu_floating = params.floating;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view datamosh_strips_source =
    R"wgsl(// "StripDatamoshGlitch" from the gl-transitions collection, by bread (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Datamosh strips
//@ about: By bread, from the gl-transitions collection.
//@ param strength: float = 1 [0, 1] "Strength"
//@ param horizontal_bars: float = 42 [0, 90] "Horizontal bars"
//@ param vertical_slits: float = 18 [0, 40] "Vertical slits"
//@ param tear: float = 0.18 [0, 1] "Tear"
//@ param chroma: float = 0.032 [0, 1] "Chroma"
//@ param residue: float = 0.62 [0, 1] "Residue"
//@ param noise_amount: float = 0.16 [0, 1] "Noise amount"
//@ param scan_amount: float = 0.13 [0, 1] "Scan amount"
//@ param flash_amount: float = 0.2 [0, 1] "Flash amount"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_strength: f32;
var<private> gtu_horizontalBars: f32;
var<private> gtu_verticalSlits: f32;
var<private> gtu_tear: f32;
var<private> gtu_chroma: f32;
var<private> gtu_residue: f32;
var<private> gtu_noiseAmount: f32;
var<private> gtu_scanAmount: f32;
var<private> gtu_flashAmount: f32;

const PI: f32 = 3.141592653589793;
fn hash(n: f32) -> f32 {
    return fract((sin(n) * 43758.5453123));
}
fn hash_2(p: vec2<f32>) -> f32 {
    return fract((sin(dot(p, vec2<f32>(127.1, 311.7))) * 43758.5453123));
}
fn sat(v: f32) -> f32 {
    return clamp(v, 0.0, 1.0);
}
fn burst() -> f32 {
    return (pow(max(0.0, sin((gt_progress * PI))), 0.42) * gtu_strength);
}
fn safeUv(uv: vec2<f32>) -> vec2<f32> {
    return clamp(uv, vec2<f32>(0.0), vec2<f32>(1.0));
}
fn stripeY(uv: vec2<f32>, density: f32, seed: f32, minWidth: f32, maxWidth: f32) -> f32 {
    var y: f32 = ((uv.y * density) + (seed * 0.137));
    var id: f32 = floor(y);
    var f: f32 = fract(y);
    var c: f32 = hash_2(vec2<f32>(id, seed));
    var w: f32 = mix(minWidth, maxWidth, hash_2(vec2<f32>((id + 9.17), (seed + 2.31))));
    return (1.0 - smoothstep(w, (w + 0.018), abs((f - c))));
}
fn stripeX(uv: vec2<f32>, density: f32, seed: f32, minWidth: f32, maxWidth: f32) -> f32 {
    var x: f32 = ((uv.x * density) + (seed * 0.091));
    var id: f32 = floor(x);
    var f: f32 = fract(x);
    var c: f32 = hash_2(vec2<f32>(id, (seed + 41.0)));
    var w: f32 = mix(minWidth, maxWidth, hash_2(vec2<f32>((id + 4.7), (seed + 8.9))));
    return (1.0 - smoothstep(w, (w + 0.012), abs((f - c))));
}
fn brokenGate(uv: vec2<f32>, row: f32, rnd: f32, frame: f32) -> f32 {
    var segs: f32 = mix(1.0, 9.0, hash_2(vec2<f32>(row, (frame + 44.0))));
    var seg: f32 = floor((uv.x * segs));
    return step(0.16, hash_2(vec2<f32>(seg, ((row + (frame * 3.0)) + rnd))));
}
fn horizontalMask(uv: vec2<f32>, frame: f32) -> f32 {
    var r1: f32 = floor((((uv.y + (hash(frame) * 0.031)) * gtu_horizontalBars) * 0.38));
    var r2: f32 = floor(((uv.y + (hash((frame + 2.0)) * 0.013)) * gtu_horizontalBars));
    var r3: f32 = floor((((uv.y + (hash((frame + 7.0)) * 0.006)) * gtu_horizontalBars) * 3.4));
    var thick: f32 = stripeY(uv, (gtu_horizontalBars * 0.38), (frame + 1.0), 0.035, 0.22);
    var mid: f32 = stripeY(uv, gtu_horizontalBars, (frame + 4.0), 0.014, 0.11);
    var hair: f32 = stripeY(uv, (gtu_horizontalBars * 3.4), (frame + 9.0), 0.004, 0.035);
    thick *= step(0.42, hash_2(vec2<f32>(r1, (frame + 10.0))));
    mid *= step(0.48, hash_2(vec2<f32>(r2, (frame + 20.0))));
    hair *= step(0.62, hash_2(vec2<f32>(r3, (frame + 30.0))));
    thick *= brokenGate(uv, r1, hash_2(vec2<f32>(r1, frame)), frame);
    mid *= brokenGate(uv, r2, hash_2(vec2<f32>(r2, frame)), (frame + 3.0));
    return sat(max(thick, max(mid, hair)));
}
fn verticalMask(uv: vec2<f32>, frame: f32) -> f32 {
    var col: f32 = floor(((uv.x + (hash((frame + 12.0)) * 0.017)) * gtu_verticalSlits));
    var slit: f32 = stripeX(uv, gtu_verticalSlits, (frame + 13.0), 0.01, 0.075);
    slit *= step(0.66, hash_2(vec2<f32>(col, (frame + 19.0))));
    return sat(slit);
}
fn chromaFrom(uv_in: vec2<f32>, s: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    uv = safeUv(uv);
    return vec4<f32>((getFromColor(safeUv((uv + s)))).r, (getFromColor(uv)).g, (getFromColor(safeUv((uv - s)))).b, 1.0);
}
fn chromaTo(uv_in: vec2<f32>, s: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    uv = safeUv(uv);
    return vec4<f32>((getToColor(safeUv((uv - s)))).r, (getToColor(uv)).g, (getToColor(safeUv((uv + s)))).b, 1.0);
}
fn distortUv(uv: vec2<f32>, dir: f32, b: f32, h: f32, v: f32, frame: f32) -> vec2<f32> {
    var row: f32 = floor((uv.y * gtu_horizontalBars));
    var col: f32 = floor((uv.x * gtu_verticalSlits));
    var rowRnd: f32 = hash_2(vec2<f32>(row, frame));
    var colRnd: f32 = hash_2(vec2<f32>(col, (frame + 27.0)));
    var xTear: f32 = (((((rowRnd - 0.5) * 2.0) * gtu_tear) * b) * h);
    xTear += ((sin(((uv.y * 120.0) + (gt_progress * 95.0))) * 0.006) * b);
    var yDrag: f32 = ((((colRnd - 0.5) * 0.13) * b) * v);
    var micro: f32 = ((((hash_2(vec2<f32>(row, (col + frame))) - 0.5) * 0.018) * b) * max(h, v));
    return (uv + vec2<f32>(((xTear * dir) + micro), yDrag));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var b: f32 = burst();
    var frame: f32 = floor((gt_progress * 30.0));
    var h: f32 = horizontalMask(uv, frame);
    var v: f32 = verticalMask(uv, frame);
    var glitch: f32 = sat(max(h, (v * 0.75)));
    var row: f32 = floor((uv.y * gtu_horizontalBars));
    var rowRnd: f32 = hash_2(vec2<f32>(row, (frame + 5.0)));
    var bandDelay: f32 = (((rowRnd - 0.5) * 0.30) * h);
    var reveal: f32 = smoothstep(0.18, 0.84, (gt_progress + bandDelay));
    var split: vec2<f32> = vec2<f32>(((gtu_chroma * b) * (1.0 + (1.7 * glitch))), (((gtu_chroma * 0.22) * b) * v));
    var fromUv: vec2<f32> = distortUv(uv, 1.0, b, h, v, frame);
    var toUv: vec2<f32> = distortUv(uv, -1.0, b, h, v, frame);
    var color: vec4<f32> = mix(chromaFrom(fromUv, split), chromaTo(toUv, split), reveal);
    var smearUv: vec2<f32> = uv;
    smearUv.x += ((((rowRnd - 0.5) * 0.46) * b) * h);
    smearUv.y += ((((hash_2(vec2<f32>(row, (frame + 31.0))) - 0.5) * 0.045) * b) * h);
    var sliceReveal: f32 = smoothstep(0.28, 0.78, (gt_progress + ((rowRnd - 0.5) * 0.22)));
    var sliceColor: vec4<f32> = mix(chromaFrom(smearUv, (split * 1.65)), chromaTo((smearUv - vec2<f32>((((rowRnd - 0.5) * 0.18) * b), 0.0)), (split * 1.65)), sliceReveal);
    color = mix(color, sliceColor, ((h * b) * gtu_residue));
    var hairLine: f32 = stripeY(uv, 190.0, (frame + 55.0), 0.002, 0.012);
    hairLine *= step(0.70, hash_2(vec2<f32>(floor((uv.y * 190.0)), (frame + 56.0))));
    { let gt_tmp1 = (color.rgb + (((vec3<f32>(0.72, 0.90, 1.0) * hairLine) * b) * 0.28)); color.r = gt_tmp1.x; color.g = gt_tmp1.y; color.b = gt_tmp1.z; }
    var scan: f32 = (0.5 + (0.5 * sin(((uv.y * 980.0) + (gt_progress * 130.0)))));
    { let gt_tmp2 = (color.rgb * (1.0 - ((gtu_scanAmount * b) * scan))); color.r = gt_tmp2.x; color.g = gt_tmp2.y; color.b = gt_tmp2.z; }
    var nCell: vec2<f32> = floor((uv * vec2<f32>((360.0 * gt_ratio), 210.0)));
    var n: f32 = hash_2((nCell + vec2<f32>((frame * 7.0), (frame * 13.0))));
    { let gt_tmp3 = (color.rgb + ((((n - 0.5) * gtu_noiseAmount) * b) * (0.55 + glitch))); color.r = gt_tmp3.x; color.g = gt_tmp3.y; color.b = gt_tmp3.z; }
    var luma_2: f32 = dot(color.rgb, vec3<f32>(0.299, 0.587, 0.114));
    { let gt_tmp4 = mix(color.rgb, vec3<f32>(luma_2), ((0.18 * b) * glitch)); color.r = gt_tmp4.x; color.g = gt_tmp4.y; color.b = gt_tmp4.z; }
    var strobe: f32 = (step(0.78, hash_2(vec2<f32>(frame, 3.14))) * pow(b, 1.65));
    { let gt_tmp5 = (color.rgb + vec3<f32>((strobe * gtu_flashAmount))); color.r = gt_tmp5.x; color.g = gt_tmp5.y; color.b = gt_tmp5.z; }
    return vec4<f32>(clamp(color.rgb, vec3<f32>(0.0), vec3<f32>(1.0)), 1.0);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_strength = params.strength;
    gtu_horizontalBars = params.horizontal_bars;
    gtu_verticalSlits = params.vertical_slits;
    gtu_tear = params.tear;
    gtu_chroma = params.chroma;
    gtu_residue = params.residue;
    gtu_noiseAmount = params.noise_amount;
    gtu_scanAmount = params.scan_amount;
    gtu_flashAmount = params.flash_amount;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view defocus_blur_source =
    R"wgsl(// "DefocusBlur" from the gl-transitions collection, by Sergey Kosarevsky (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Defocus blur
//@ about: By Sergey Kosarevsky, from the gl-transitions collection.
//@ param blur_size: float = 0.02 [0, 1] "Blur size"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_blurSize: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var T: f32 = gt_progress;
    var half_: f32 = 0.5;
    var D: f32 = select(mix(gtu_blurSize, 0.0, ((T - half_) / half_)), mix(0.0, gtu_blurSize, (T / half_)), (T < half_));
    var C0: vec4<f32> = getFromColor(uv);
    var C1: vec4<f32> = getToColor(uv);
    C0 += getFromColor(((vec2<f32>(-0.326, -0.406) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.326, -0.406) * D) + uv));
    C0 += getFromColor(((vec2<f32>(-0.840, -0.074) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.840, -0.074) * D) + uv));
    C0 += getFromColor(((vec2<f32>(-0.696, 0.457) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.696, 0.457) * D) + uv));
    C0 += getFromColor(((vec2<f32>(-0.203, 0.621) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.203, 0.621) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.962, -0.195) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.962, -0.195) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.473, -0.480) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.473, -0.480) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.519, 0.767) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.519, 0.767) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.185, -0.893) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.185, -0.893) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.507, 0.064) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.507, 0.064) * D) + uv));
    C0 += getFromColor(((vec2<f32>(0.896, 0.412) * D) + uv));
    C1 += getToColor(((vec2<f32>(0.896, 0.412) * D) + uv));
    C0 += getFromColor(((vec2<f32>(-0.322, -0.933) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.322, -0.933) * D) + uv));
    C0 += getFromColor(((vec2<f32>(-0.792, -0.598) * D) + uv));
    C1 += getToColor(((vec2<f32>(-0.792, -0.598) * D) + uv));
    C0 /= 13.0;
    C1 /= 13.0;
    return mix(C0, C1, T);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_blurSize = params.blur_size;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view directional_source =
    R"wgsl(// "Directional" from the gl-transitions collection, by Gaëtan Renaudeau (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Directional
//@ about: By Gaëtan Renaudeau, from the gl-transitions collection.
//@ param direction_x: float = 0 [-1, 1] "Direction X"
//@ param direction_y: float = 1 [-1, 1] "Direction Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_direction: vec2<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv + (gt_progress * sign(gtu_direction)));
    var f: vec2<f32> = fract(p);
    return mix(getToColor(f), getFromColor(f), (((step(0.0, p.y) * step(p.y, 1.0)) * step(0.0, p.x)) * step(p.x, 1.0)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view directional_warp_source =
    R"wgsl(// "directionalwarp" from the gl-transitions collection, by pschroen (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Directional warp
//@ about: By pschroen, from the gl-transitions collection.
//@ param smoothness: float = 0.1 [0, 1] "Smoothness"
//@ param direction_x: float = -1 [-1, 1] "Direction X"
//@ param direction_y: float = 1 [-1, 1] "Direction Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_smoothness: f32;
var<private> gtu_direction: vec2<f32>;

const center: vec2<f32> = vec2<f32>(0.5, 0.5);
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var v: vec2<f32> = normalize(gtu_direction);
    v /= (abs(v.x) + abs(v.y));
    var d: f32 = ((v.x * center.x) + (v.y * center.y));
    var m: f32 = (1.0 - smoothstep(-gtu_smoothness, 0.0, (((v.x * uv.x) + (v.y * uv.y)) - ((d - 0.5) + (gt_progress * (1.0 + gtu_smoothness))))));
    return mix(getFromColor((((uv - 0.5) * (1.0 - m)) + 0.5)), getToColor((((uv - 0.5) * m) + 0.5)), m);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_smoothness = params.smoothness;
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view directional_wipe_source =
    R"wgsl(// "directionalwipe" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Directional wipe
//@ about: By gre, from the gl-transitions collection.
//@ param direction_x: float = 1 [-1, 1] "Direction X"
//@ param direction_y: float = -1 [-1, 1] "Direction Y"
//@ param smoothness: float = 0.5 [0, 1] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_direction: vec2<f32>;
var<private> gtu_smoothness: f32;

const center: vec2<f32> = vec2<f32>(0.5, 0.5);
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var v: vec2<f32> = normalize(gtu_direction);
    v /= (abs(v.x) + abs(v.y));
    var d: f32 = ((v.x * center.x) + (v.y * center.y));
    var m: f32 = ((1.0 - step(gt_progress, 0.0)) * (1.0 - smoothstep(-gtu_smoothness, 0.0, (((v.x * uv.x) + (v.y * uv.y)) - ((d - 0.5) + (gt_progress * (1.0 + gtu_smoothness)))))));
    return mix(getFromColor(uv), getToColor(uv), m);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view directional_easing_source =
    R"wgsl(// "directional-easing" from the gl-transitions collection, by Max Plotnikov (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Directional, eased
//@ about: By Max Plotnikov, from the gl-transitions collection.
//@ param direction_x: float = 0 [-1, 1] "Direction X"
//@ param direction_y: float = 1 [-1, 1] "Direction Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_direction: vec2<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var easing: f32 = sqrt(((2.0 - gt_progress) * gt_progress));
    var p: vec2<f32> = (uv + (easing * sign(gtu_direction)));
    var f: vec2<f32> = fract(p);
    return mix(getToColor(f), getFromColor(f), (((step(0.0, p.y) * step(p.y, 1.0)) * step(0.0, p.x)) * step(p.x, 1.0)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view directional_scaled_source =
    R"wgsl(// "DirectionalScaled" from the gl-transitions collection, by Thibaut Foussard (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Directional, scaled
//@ about: By Thibaut Foussard, from the gl-transitions collection.
//@ param direction_x: float = 0 [-1, 1] "Direction X"
//@ param direction_y: float = 1 [-1, 1] "Direction Y"
//@ param scale: float = 0.7 [0, 1] "Scale"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_direction: vec2<f32>;
var<private> gtu_scale: f32;

fn parabola(x: f32) -> f32 {
    var y: f32 = pow(sin((x * acos(-1.0))), 1.0);
    return y;
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var easedProgress: f32 = pow(sin(((gt_progress * acos(-1.0)) / 2.0)), 3.0);
    var p: vec2<f32> = (uv + (easedProgress * sign(gtu_direction)));
    var f: vec2<f32> = fract(p);
    var s: f32 = (1.0 - ((1.0 - (1.0 / gtu_scale)) * parabola(gt_progress)));
    f = (((f - 0.5) * s) + 0.5);
    var mixer: f32 = (((step(0.0, p.y) * step(p.y, 1.0)) * step(0.0, p.x)) * step(p.x, 1.0));
    var col: vec4<f32> = mix(getToColor(f), getFromColor(f), mixer);
    var border: f32 = (((step(0.0, f.x) * step(0.0, (1.0 - f.x))) * step(0.0, f.y)) * step(0.0, (1.0 - f.y)));
    col *= border;
    return col;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    gtu_scale = params.scale;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view dissolve_source =
    R"wgsl(// "dissolve" from the gl-transitions collection, by hjm1fb (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Dissolve
//@ about: By hjm1fb, from the gl-transitions collection.
//@ param line_width: float = 0.1 [0, 1] "Line width"
//@ param spread_color: color = #ff0000 "Spread color"
//@ param hot_color: color = #e6e633 "Hot color"
//@ param power: float = 5 [0, 10] "Power"
//@ param intensity: float = 1 [0, 1] "Intensity"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_uLineWidth: f32;
var<private> gtu_uSpreadClr: vec3<f32>;
var<private> gtu_uHotClr: vec3<f32>;
var<private> gtu_uPow: f32;
var<private> gtu_uIntensity: f32;

fn hash(p_in: vec2<f32>) -> vec2<f32> {
    var p: vec2<f32> = p_in;
    p = vec2<f32>(dot(p, vec2<f32>(127.1, 311.7)), dot(p, vec2<f32>(269.5, 183.3)));
    return (-1.0 + (2.0 * fract((sin(p) * 43758.5453123))));
}
fn noise(p: vec2<f32>) -> f32 {
    var K1: f32 = 0.366025404;
    var K2: f32 = 0.211324865;
    var i: vec2<f32> = floor((p + ((p.x + p.y) * K1)));
    var a: vec2<f32> = ((p - i) + ((i.x + i.y) * K2));
    var m: f32 = step(a.y, a.x);
    var o: vec2<f32> = vec2<f32>(m, (1.0 - m));
    var b: vec2<f32> = ((a - o) + K2);
    var c: vec2<f32> = ((a - 1.0) + (2.0 * K2));
    var h: vec3<f32> = max((0.5 - vec3<f32>(dot(a, a), dot(b, b), dot(c, c))), vec3<f32>(0.0));
    var n: vec3<f32> = ((((h * h) * h) * h) * vec3<f32>(dot(a, hash((i + 0.0))), dot(b, hash((i + o))), dot(c, hash((i + 1.0)))));
    return dot(n, vec3<f32>(70.0));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var from_2: vec4<f32> = getFromColor(uv);
    var to: vec4<f32> = getToColor(uv);
    var outColor: vec4<f32>;
    var burn: f32;
    burn = (0.5 + (0.5 * (((0.299 * from_2.r) + (0.587 * from_2.g)) + (0.114 * from_2.b))));
    var show: f32 = (burn - gt_progress);
    if ((show < 0.001)) {
        outColor = to;
    } else {
        var factor: f32 = (1.0 - smoothstep(0.0, gtu_uLineWidth, show));
        var burnColor: vec3<f32> = mix(gtu_uSpreadClr, gtu_uHotClr, factor);
        burnColor = (pow(burnColor, vec3<f32>(gtu_uPow)) * gtu_uIntensity);
        var finalRGB: vec3<f32> = mix(from_2.rgb, burnColor, (factor * step(0.0001, gt_progress)));
        outColor = vec4<f32>((finalRGB * from_2.a), from_2.a);
    }
    return outColor;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_uLineWidth = params.line_width;
    gtu_uSpreadClr = to_srgb(params.spread_color.rgb);
    gtu_uHotClr = to_srgb(params.hot_color.rgb);
    gtu_uPow = params.power;
    gtu_uIntensity = params.intensity;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view doom_melt_source =
    R"wgsl(// "DoomScreenTransition" from the gl-transitions collection, by Zeh Fernando (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Doom melt
//@ about: By Zeh Fernando, from the gl-transitions collection.
//@ param bars: int = 30 [0, 60] "Bars"
//@ param amplitude: float = 2 [0, 4] "Amplitude"
//@ param noise: float = 0.1 [0, 1] "Noise"
//@ param frequency: float = 0.5 [0, 1] "Frequency"
//@ param drip_scale: float = 0.5 [0, 1] "Drip scale"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_bars: i32;
var<private> gtu_amplitude: f32;
var<private> gtu_noise: f32;
var<private> gtu_frequency: f32;
var<private> gtu_dripScale: f32;

fn rand(num: i32) -> f32 {
    return fract(((((f32(num) * 67123.313) - 12.0 * floor((f32(num) * 67123.313) / 12.0)) * sin((f32(num) * 10.3))) * cos(f32(num))));
}
fn wave(num: i32) -> f32 {
    var fn_2: f32 = (((f32(num) * gtu_frequency) * 0.1) * f32(gtu_bars));
    return ((((cos((fn_2 * 0.5)) * cos((fn_2 * 0.13))) * sin(((fn_2 + 10.0) * 0.3))) / 2.0) + 0.5);
}
fn drip(num: i32) -> f32 {
    return (sin(((f32(num) / f32((gtu_bars - 1))) * 3.141592)) * gtu_dripScale);
}
fn pos(num: i32) -> f32 {
    return ((select(mix(wave(num), rand(num), gtu_noise), wave(num), (gtu_noise == 0.0))) + (select(drip(num), 0.0, (gtu_dripScale == 0.0))));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var bar: i32 = i32((uv.x * (f32(gtu_bars))));
    var scale: f32 = (1.0 + (pos(bar) * gtu_amplitude));
    var phase: f32 = (gt_progress * scale);
    var posY: f32 = (uv.y / (vec2<f32>(1.0)).y);
    var p: vec2<f32>;
    var c: vec4<f32>;
    if (((phase + posY) < 1.0)) {
        p = (vec2<f32>(uv.x, (uv.y + mix(0.0, (vec2<f32>(1.0)).y, phase))) / (vec2<f32>(1.0)).xy);
        c = getFromColor(p);
    } else {
        p = (uv.xy / (vec2<f32>(1.0)).xy);
        c = getToColor(p);
    }
    return c;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_bars = params.bars;
    gtu_amplitude = params.amplitude;
    gtu_noise = params.noise;
    gtu_frequency = params.frequency;
    gtu_dripScale = params.drip_scale;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view doorway_source =
    R"wgsl(// "doorway" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Doorway
//@ about: By gre, from the gl-transitions collection.
//@ param reflection: float = 0.4 [0, 1] "Reflection"
//@ param perspective: float = 0.4 [0, 1] "Perspective"
//@ param depth: float = 3 [0, 6] "Depth"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reflection: f32;
var<private> gtu_perspective: f32;
var<private> gtu_depth: f32;

const black: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn project(p: vec2<f32>) -> vec2<f32> {
    return ((p * vec2<f32>(1.0, -1.2)) + vec2<f32>(0.0, -0.02));
}
fn bgColor(p: vec2<f32>, pto_in: vec2<f32>) -> vec4<f32> {
    var pto: vec2<f32> = pto_in;
    var c: vec4<f32> = black;
    pto = project(pto);
    if (inBounds(pto)) {
        c += mix(black, getToColor(pto), (gtu_reflection * mix(1.0, 0.0, pto.y)));
    }
    return c;
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var pfr: vec2<f32> = vec2<f32>(-1.0);
    var pto: vec2<f32> = vec2<f32>(-1.0);
    var middleSlit: f32 = ((2.0 * abs((p.x - 0.5))) - gt_progress);
    if ((middleSlit > 0.0)) {
        pfr = (p + ((select(1.0, -1.0, (p.x > 0.5))) * vec2<f32>((0.5 * gt_progress), 0.0)));
        var d: f32 = (1.0 / (1.0 + ((gtu_perspective * gt_progress) * (1.0 - middleSlit))));
        pfr.y -= (d / 2.0);
        pfr.y *= d;
        pfr.y += (d / 2.0);
    }
    var size: f32 = mix(1.0, gtu_depth, (1.0 - gt_progress));
    pto = (((p + vec2<f32>(-0.5, -0.5)) * vec2<f32>(size, size)) + vec2<f32>(0.5, 0.5));
    if (inBounds(pfr)) {
        return getFromColor(pfr);
    } else if (inBounds(pto)) {
        return getToColor(pto);
    } else {
        return bgColor(p, pto);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reflection = params.reflection;
    gtu_perspective = params.perspective;
    gtu_depth = params.depth;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view dreamy_source =
    R"wgsl(// "Dreamy" from the gl-transitions collection, by mikolalysenko (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Dreamy
//@ about: By mikolalysenko, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn offset(progress: f32, x: f32, theta: f32) -> vec2<f32> {
    var phase: f32 = (((progress * progress) + progress) + theta);
    var shifty: f32 = ((0.03 * progress) * cos((10.0 * (progress + x))));
    return vec2<f32>(0, shifty);
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor((p + offset(gt_progress, p.x, 0.0))), getToColor((p + offset((1.0 - gt_progress), p.x, 3.14))), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view dreamy_zoom_source =
    R"wgsl(// "DreamyZoom" from the gl-transitions collection, by Zeh Fernando (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Dreamy zoom
//@ about: By Zeh Fernando, from the gl-transitions collection.
//@ param rotation: float = 6 [0, 20] "Rotation"
//@ param scale: float = 1.2 [0, 3] "Scale"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_rotation: f32;
var<private> gtu_scale: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var phase: f32 = select(((gt_progress - 0.5) * 2.0), (gt_progress * 2.0), (gt_progress < 0.5));
    var angleOffset: f32 = select(mix((-gtu_rotation * 0.03926990816987241548078304229099), 0.0, phase), mix(0.0, (gtu_rotation * 0.03926990816987241548078304229099), phase), (gt_progress < 0.5));
    var newScale: f32 = select(mix(gtu_scale, 1.0, phase), mix(1.0, gtu_scale, phase), (gt_progress < 0.5));
    var center: vec2<f32> = vec2<f32>(0, 0);
    var assumedCenter: vec2<f32> = vec2<f32>(0.5, 0.5);
    var p: vec2<f32> = (((uv.xy - vec2<f32>(0.5, 0.5)) / newScale) * vec2<f32>(gt_ratio, 1.0));
    var angle: f32 = (atan2(p.y, p.x) + angleOffset);
    var dist: f32 = distance(center, p);
    p.x = (((cos(angle) * dist) / gt_ratio) + 0.5);
    p.y = ((sin(angle) * dist) + 0.5);
    var c: vec4<f32> = select(getToColor(p), getFromColor(p), (gt_progress < 0.5));
    return (c + (select(mix(1.0, 0.0, phase), mix(0.0, 1.0, phase), (gt_progress < 0.5))));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_rotation = params.rotation;
    gtu_scale = params.scale;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view drop_zone_flicker_source =
    R"wgsl(// "Drop_Zone_Flicker" from the gl-transitions collection, by bread (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Drop zone flicker
//@ about: By bread, from the gl-transitions collection.
//@ param frame_rate: float = 24 [0, 50] "Frame rate"
//@ param rgb_offset: float = 0.014 [0, 1] "Rgb offset"
//@ param block_amount: float = 0.72 [0, 1] "Block amount"
//@ param ghost_amount: float = 0.62 [0, 1] "Ghost amount"
//@ param red_cyan: float = 0.58 [0, 1] "Red cyan"
//@ param scanline: float = 0.075 [0, 1] "Scanline"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_frameRate: f32;
var<private> gtu_rgbOffset: f32;
var<private> gtu_blockAmount: f32;
var<private> gtu_ghostAmount: f32;
var<private> gtu_redCyan: f32;
var<private> gtu_scanline: f32;

fn sat(x: f32) -> f32 {
    return clamp(x, 0.0, 1.0);
}
fn hash12(p_in: vec2<f32>) -> f32 {
    var p: vec2<f32> = p_in;
    p = fract((p * vec2<f32>(443.8975, 397.2973)));
    p += dot(p, (p.yx + 19.19));
    return fract((p.x * p.y));
}
fn safeUv(uv: vec2<f32>) -> vec2<f32> {
    return clamp(uv, vec2<f32>(0.001), vec2<f32>(0.999));
}
fn frameReveal(f: f32) -> f32 {
    if ((f < 0.5)) {
        return 0.00;
    }
    if ((f < 1.5)) {
        return 0.28;
    }
    if ((f < 2.5)) {
        return 0.43;
    }
    if ((f < 3.5)) {
        return 0.46;
    }
    if ((f < 4.5)) {
        return 0.38;
    }
    if ((f < 5.5)) {
        return 0.48;
    }
    if ((f < 6.5)) {
        return 0.26;
    }
    if ((f < 7.5)) {
        return 0.10;
    }
    if ((f < 8.5)) {
        return 0.00;
    }
    if ((f < 9.5)) {
        return 0.00;
    }
    if ((f < 10.5)) {
        return 0.30;
    }
    if ((f < 11.5)) {
        return 0.58;
    }
    if ((f < 12.5)) {
        return 1.00;
    }
    if ((f < 13.5)) {
        return 0.70;
    }
    if ((f < 14.5)) {
        return 0.42;
    }
    if ((f < 15.5)) {
        return 0.55;
    }
    if ((f < 16.5)) {
        return 0.72;
    }
    if ((f < 17.5)) {
        return 0.88;
    }
    if ((f < 18.5)) {
        return 0.34;
    }
    if ((f < 19.5)) {
        return 0.48;
    }
    if ((f < 20.5)) {
        return 0.56;
    }
    if ((f < 21.5)) {
        return 0.76;
    }
    if ((f < 22.5)) {
        return 0.93;
    }
    return 1.00;
}
fn frameGlitch(f: f32) -> f32 {
    if ((f < 0.5)) {
        return 0.00;
    }
    if ((f < 6.5)) {
        return 0.92;
    }
    if ((f < 10.5)) {
        return 0.38;
    }
    if ((f < 11.5)) {
        return 0.78;
    }
    if ((f < 12.5)) {
        return 0.12;
    }
    if ((f < 17.5)) {
        return 0.74;
    }
    if ((f < 22.5)) {
        return 0.88;
    }
    if ((f < 23.5)) {
        return 0.28;
    }
    return 0.00;
}
fn chromaFrom(uv: vec2<f32>, amt: f32) -> vec4<f32> {
    var o: vec2<f32> = vec2<f32>(amt, 0.0);
    return vec4<f32>((getFromColor(safeUv((uv + o)))).r, (getFromColor(safeUv(uv))).g, (getFromColor(safeUv((uv - o)))).b, 1.0);
}
fn chromaTo(uv: vec2<f32>, amt: f32) -> vec4<f32> {
    var o: vec2<f32> = vec2<f32>(amt, 0.0);
    return vec4<f32>((getToColor(safeUv((uv - o)))).r, (getToColor(safeUv(uv))).g, (getToColor(safeUv((uv + o)))).b, 1.0);
}
fn blockMask(uv: vec2<f32>, f: f32) -> f32 {
    var big: vec2<f32> = floor((uv * vec2<f32>(4.0, 2.0)));
    var small: vec2<f32> = floor((uv * vec2<f32>(8.0, 4.0)));
    var wide: f32 = step(0.48, hash12(vec2<f32>(big.x, (f * 1.37))));
    var chunks: f32 = step(0.56, hash12((small + vec2<f32>((f * 2.11), (f * 0.73)))));
    var verticalCut: f32 = smoothstep(-0.035, 0.035, (uv.x - mix(0.18, 0.78, hash12(vec2<f32>(f, 4.7)))));
    return sat(((mix(wide, chunks, 0.38) * 0.72) + (verticalCut * 0.28)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var f: f32 = floor((gt_progress * gtu_frameRate));
    var reveal: f32 = frameReveal(f);
    var glitch: f32 = frameGlitch(f);
    var rnd: f32 = hash12(vec2<f32>(f, 9.13));
    var jitter: vec2<f32> = (vec2<f32>(((rnd - 0.5) * 0.042), ((hash12(vec2<f32>(f, 2.71)) - 0.5) * 0.010)) * glitch);
    var fromUv: vec2<f32> = safeUv((uv + jitter));
    var toUv: vec2<f32> = safeUv((uv - (jitter * 0.55)));
    var block: f32 = blockMask(uv, f);
    var localReveal: f32 = sat(((reveal + (((block - 0.5) * gtu_blockAmount) * glitch)) + (((hash12(vec2<f32>(f, floor((uv.y * 9.0)))) - 0.5) * 0.18) * glitch)));
    localReveal = smoothstep(0.22, 0.78, localReveal);
    var oldClip: vec4<f32> = chromaFrom(fromUv, (gtu_rgbOffset * glitch));
    var newClip: vec4<f32> = chromaTo(toUv, (gtu_rgbOffset * glitch));
    var color: vec4<f32> = mix(oldClip, newClip, localReveal);
    var leftWash: f32 = ((1.0 - smoothstep(0.10, 0.78, uv.x)) * glitch);
    var cyanWash: f32 = ((smoothstep(0.08, 0.62, uv.x) * (1.0 - smoothstep(0.86, 1.0, uv.x))) * glitch);
    var redGhost: vec3<f32> = (oldClip.rgb * vec3<f32>(1.34, 0.42, 0.38));
    var cyanGhost: vec3<f32> = (newClip.rgb * vec3<f32>(0.48, 1.12, 1.24));
    { let gt_tmp1 = mix(color.rgb, redGhost, ((leftWash * gtu_redCyan) * 0.42)); color.r = gt_tmp1.x; color.g = gt_tmp1.y; color.b = gt_tmp1.z; }
    { let gt_tmp2 = mix(color.rgb, cyanGhost, ((cyanWash * gtu_redCyan) * 0.30)); color.r = gt_tmp2.x; color.g = gt_tmp2.y; color.b = gt_tmp2.z; }
    var oldReturn: f32 = (glitch * (1.0 - smoothstep(0.94, 1.0, reveal)));
    oldReturn *= (0.18 + (0.52 * (1.0 - (abs((localReveal - 0.5)) * 2.0))));
    { let gt_tmp3 = mix(color.rgb, oldClip.rgb, (oldReturn * gtu_ghostAmount)); color.r = gt_tmp3.x; color.g = gt_tmp3.y; color.b = gt_tmp3.z; }
    var lines: f32 = sin(((uv.y + (f * 0.017)) * 1080.0));
    { let gt_tmp4 = (color.rgb + ((lines * gtu_scanline) * glitch)); color.r = gt_tmp4.x; color.g = gt_tmp4.y; color.b = gt_tmp4.z; }
    var exposurePulse: f32 = (((hash12(vec2<f32>(f, 12.4)) - 0.35) * 0.10) * glitch);
    { let gt_tmp5 = (color.rgb + exposurePulse); color.r = gt_tmp5.x; color.g = gt_tmp5.y; color.b = gt_tmp5.z; }
    return vec4<f32>(sat(color.r), sat(color.g), sat(color.b), 1.0);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_frameRate = params.frame_rate;
    gtu_rgbOffset = params.rgb_offset;
    gtu_blockAmount = params.block_amount;
    gtu_ghostAmount = params.ghost_amount;
    gtu_redCyan = params.red_cyan;
    gtu_scanline = params.scanline;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view edge_source =
    R"wgsl(// "EdgeTransition" from the gl-transitions collection, by Woohyun Kim (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Edge
//@ about: By Woohyun Kim, from the gl-transitions collection.
//@ param edge_thickness: float = 0.001 [0, 1] "Edge thickness"
//@ param edge_brightness: float = 8 [0, 20] "Edge brightness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_edge_thickness: f32;
var<private> gtu_edge_brightness: f32;

fn detectEdgeColor(c: array<vec3<f32>, 9>) -> vec4<f32> {
    var dx: vec3<f32> = (((2.0 * abs((c[7] - c[1]))) + abs((c[2] - c[6]))) + abs((c[8] - c[0])));
    var dy: vec3<f32> = (((2.0 * abs((c[3] - c[5]))) + abs((c[6] - c[8]))) + abs((c[0] - c[2])));
    var delta: f32 = length(((0.25 * (dx + dy)) * 0.5));
    return vec4<f32>((clamp((gtu_edge_brightness * delta), 0.0, 1.0) * c[4]), 1.0);
}
fn getFromEdgeColor(uv: vec2<f32>) -> vec4<f32> {
    var c: array<vec3<f32>, 9>;
    for (var i: i32 = 0; (i < 3); i += 1) {
        for (var j: i32 = 0; (j < 3); j += 1) {
            var color: vec4<f32> = getFromColor((uv + (gtu_edge_thickness * vec2<f32>(f32((i - 1)), f32((j - 1))))));
            c[((3 * i) + j)] = color.rgb;
        }
    }
    return detectEdgeColor(c);
}
fn getToEdgeColor(uv: vec2<f32>) -> vec4<f32> {
    var c: array<vec3<f32>, 9>;
    for (var i: i32 = 0; (i < 3); i += 1) {
        for (var j: i32 = 0; (j < 3); j += 1) {
            var color: vec4<f32> = getToColor((uv + (gtu_edge_thickness * vec2<f32>(f32((i - 1)), f32((j - 1))))));
            c[((3 * i) + j)] = color.rgb;
        }
    }
    return detectEdgeColor(c);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var start: vec4<f32> = mix(getFromColor(uv), getFromEdgeColor(uv), clamp((2.0 * gt_progress), 0.0, 1.0));
    var end: vec4<f32> = mix(getToEdgeColor(uv), getToColor(uv), clamp((2.0 * (gt_progress - 0.5)), 0.0, 1.0));
    return mix(start, end, gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_edge_thickness = params.edge_thickness;
    gtu_edge_brightness = params.edge_brightness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fade_source =
    R"wgsl(// "fade" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fade
//@ about: By gre, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(uv), getToColor(uv), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fade_color_source =
    R"wgsl(// "fadecolor" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fade through color
//@ about: By gre, from the gl-transitions collection.
//@ param color: color = #000000 "Color"
//@ param color_phase: float = 0.4 [0, 1] "Color phase"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_color: vec3<f32>;
var<private> gtu_colorPhase: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(mix(vec4<f32>(gtu_color, 1.0), getFromColor(uv), smoothstep((1.0 - gtu_colorPhase), 0.0, gt_progress)), mix(vec4<f32>(gtu_color, 1.0), getToColor(uv), smoothstep(gtu_colorPhase, 1.0, gt_progress)), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_color = to_srgb(params.color.rgb);
    gtu_colorPhase = params.color_phase;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fade_grayscale_source =
    R"wgsl(// "fadegrayscale" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fade through gray
//@ about: By gre, from the gl-transitions collection.
//@ param intensity: float = 0.3 [0, 1] "Intensity"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_intensity: f32;

fn grayscale(color: vec3<f32>) -> vec3<f32> {
    return vec3<f32>((((0.2126 * color.r) + (0.7152 * color.g)) + (0.0722 * color.b)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var fc: vec4<f32> = getFromColor(uv);
    var tc: vec4<f32> = getToColor(uv);
    return mix(mix(vec4<f32>(grayscale(fc.rgb), 1.0), fc, smoothstep((1.0 - gtu_intensity), 0.0, gt_progress)), mix(vec4<f32>(grayscale(tc.rgb), 1.0), tc, smoothstep(gtu_intensity, 1.0, gt_progress)), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_intensity = params.intensity;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view film_burn_source =
    R"wgsl(// "FilmBurn" from the gl-transitions collection, by Anastasia Dunbar (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Film burn
//@ about: By Anastasia Dunbar, from the gl-transitions collection.
//@ param seed: float = 2.31 [0, 5] "Seed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_Seed: f32;

fn sigmoid(x: f32, a: f32) -> f32 {
    var b: f32 = (pow((x * 2.0), a) / 2.0);
    if ((x > 0.5)) {
        b = (1.0 - (pow((2.0 - (x * 2.0)), a) / 2.0));
    }
    return b;
}
fn rand(co: f32) -> f32 {
    return fract((sin(((co * 24.9898) + gtu_Seed)) * 43758.5453));
}
fn rand_2(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn apow(a: f32, b: f32) -> f32 {
    return (pow(abs(a), b) * sign(b));
}
fn pow3(a: vec3<f32>, b: vec3<f32>) -> vec3<f32> {
    return vec3<f32>(apow(a.r, b.r), apow(a.g, b.g), apow(a.b, b.b));
}
fn smooth_mix(a: f32, b: f32, c: f32) -> f32 {
    return mix(a, b, sigmoid(c, 2.0));
}
fn random(co_in: vec2<f32>, shft: f32) -> f32 {
    var co: vec2<f32> = co_in;
    co += 10.0;
    return smooth_mix(fract((sin(dot(co.xy, vec2<f32>((12.9898 + (floor(shft) * 0.5)), (78.233 + gtu_Seed)))) * 43758.5453)), fract((sin(dot(co.xy, vec2<f32>((12.9898 + (floor((shft + 1.0)) * 0.5)), (78.233 + gtu_Seed)))) * 43758.5453)), fract(shft));
}
fn smooth_random(co: vec2<f32>, shft: f32) -> f32 {
    return smooth_mix(smooth_mix(random(floor(co), shft), random(floor((co + vec2<f32>(1.0, 0.0))), shft), fract(co.x)), smooth_mix(random(floor((co + vec2<f32>(0.0, 1.0))), shft), random(floor((co + vec2<f32>(1.0, 1.0))), shft), fract(co.x)), fract(co.y));
}
fn texture(p: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(p), getToColor(p), sigmoid(gt_progress, 10.0));
}
fn gt_transition(p_in: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    var f: vec3<f32> = vec3<f32>(0.0);
    for (var i: f32 = 0.0; (i < 13.0); i += 1.0) {
        f += (sin(((((p.x * rand(i)) * 6.0) + (gt_progress * 8.0)) + rand((i + 1.43)))) * sin(((((p.y * rand((i + 4.4))) * 6.0) + (gt_progress * 6.0)) + rand((i + 2.4)))));
        f += (1.0 - clamp((length((p - vec2<f32>(smooth_random(vec2<f32>((gt_progress * 1.3)), (i + 1.0)), smooth_random(vec2<f32>((gt_progress * 0.5)), (i + 6.25))))) * mix(20.0, 70.0, rand(i))), 0.0, 1.0));
    }
    f += 4.0;
    f /= 11.0;
    f = pow3((f * vec3<f32>(1.0, 0.7, 0.6)), vec3<f32>(1.0, (2.0 - sin((gt_progress * 3.14159265358979323))), 1.3));
    f *= sin((gt_progress * 3.14159265358979323));
    p -= 0.5;
    p *= (1.0 + ((smooth_random(vec2<f32>((gt_progress * 5.0)), 6.3) * sin((gt_progress * 3.14159265358979323))) * 0.05));
    p += 0.5;
    var blurred_image: vec4<f32> = vec4<f32>(0.0);
    var bluramount: f32 = (sin((gt_progress * 3.14159265358979323)) * 0.03);
    for (var i: f32 = 0.0; (i < 50.0); i += 1.0) {
        var q: vec2<f32> = (vec2<f32>(cos(degrees(((i / 50.0) * 360.0))), sin(degrees(((i / 50.0) * 360.0)))) * (rand_2(vec2<f32>(i, (p.x + p.y))) + bluramount));
        var uv2: vec2<f32> = (p + (q * bluramount));
        blurred_image += texture(uv2);
    }
    blurred_image /= 50.0;
    return (blurred_image + vec4<f32>(f, 0.0));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_Seed = params.seed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fly_eye_source =
    R"wgsl(// "flyeye" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fly eye
//@ about: By gre, from the gl-transitions collection.
//@ param size: float = 0.04 [0, 1] "Size"
//@ param zoom: float = 50 [0, 100] "Zoom"
//@ param color_separation: float = 0.3 [0, 1] "Color separation"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_size: f32;
var<private> gtu_zoom: f32;
var<private> gtu_colorSeparation: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var inv: f32 = (1.0 - gt_progress);
    var disp: vec2<f32> = (gtu_size * vec2<f32>(cos((gtu_zoom * p.x)), sin((gtu_zoom * p.y))));
    var texTo: vec4<f32> = getToColor((p + (inv * disp)));
    var texFrom: vec4<f32> = vec4<f32>((getFromColor((p + ((gt_progress * disp) * (1.0 - gtu_colorSeparation))))).r, (getFromColor((p + (gt_progress * disp)))).g, (getFromColor((p + ((gt_progress * disp) * (1.0 + gtu_colorSeparation))))).b, 1.0);
    return ((texTo * gt_progress) + (texFrom * inv));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_size = params.size;
    gtu_zoom = params.zoom;
    gtu_colorSeparation = params.color_separation;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fold_source =
    R"wgsl(// "Fold" from the gl-transitions collection, by nwoeanhinnogaehr (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fold
//@ about: By nwoeanhinnogaehr, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var a: vec4<f32> = getFromColor(((uv - vec2<f32>(gt_progress, 0.0)) / vec2<f32>((1.0 - gt_progress), 1.0)));
    var b: vec4<f32> = getToColor((uv / vec2<f32>(gt_progress, 1.0)));
    return mix(a, b, step(uv.x, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view fragment_source =
    R"wgsl(// "fragment" from the gl-transitions collection, by lbl (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Fragment
//@ about: By lbl, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn random(par: vec2<f32>) -> f32 {
    return fract((sin(dot(par.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn random2(par: vec2<f32>) -> vec2<f32> {
    var rand: f32 = random(par);
    return vec2<f32>(rand, random((par + rand)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var duration: f32 = 8.0;
    var time: f32 = (gt_progress * duration);
    var point: array<vec2<f32>, 10>;
    for (var i: i32 = 0; (i < 10); i++) {
        point[i] = random2(vec2<f32>(f32(i)));
    }
    var col: vec4<f32> = getToColor(uv);
    for (var i: i32 = 0; (i < 10); i++) {
        var dir: vec2<f32> = normalize(random2(vec2<f32>(f32(i), (f32(i) + 11.0))));
        var v: f32 = ((1.0 + (random(dir) * 0.5)) * 0.2);
        var ofst: vec2<f32> = ((dir * clamp((time - 0.5), 0.0, duration)) * v);
        var U: vec2<f32> = (uv - ofst);
        if (((((U.x < 0.0) || (U.x > 1.0)) || (U.y < 0.0)) || (U.y > 1.0))) {
            continue;
        }
        var dist_i: f32 = distance(U, point[i]);
        var closest: bool = true;
        for (var j: i32 = 0; (j < 10); j++) {
            if ((distance(U, point[j]) < dist_i)) {
                closest = false;
                break;
            }
        }
        if (closest) {
            col = getFromColor(U);
            break;
        }
    }
    return col;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view glitch_displace_source =
    R"wgsl(// "GlitchDisplace" from the gl-transitions collection, by Matt DesLauriers (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Glitch displace
//@ about: By Matt DesLauriers, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn random(co: vec2<f32>) -> f32 {
    var a: f32 = 12.9898;
    var b: f32 = 78.233;
    var c: f32 = 43758.5453;
    var dt: f32 = dot(co.xy, vec2<f32>(a, b));
    var sn: f32 = (dt - 3.14 * floor(dt / 3.14));
    return fract((sin(sn) * c));
}
fn voronoi(x: vec2<f32>) -> f32 {
    var p: vec2<f32> = floor(x);
    var f: vec2<f32> = fract(x);
    var res: f32 = 8.0;
    for (var j: f32 = -1.0; (j <= 1.0); j += 1.0) {
        for (var i: f32 = -1.0; (i <= 1.0); i += 1.0) {
            var b: vec2<f32> = vec2<f32>(i, j);
            var r: vec2<f32> = ((b - f) + random((p + b)));
            var d: f32 = dot(r, r);
            res = min(res, d);
        }
    }
    return sqrt(res);
}
fn displace(tex: vec4<f32>, texCoord: vec2<f32>, dotDepth: f32, textureDepth: f32, strength: f32) -> vec2<f32> {
    var b: f32 = voronoi(((0.003 * texCoord) + 2.0));
    var g: f32 = voronoi((0.2 * texCoord));
    var r: f32 = voronoi((texCoord - 1.0));
    var dt: vec4<f32> = (tex * 1.0);
    var dis: vec4<f32> = (((dt * dotDepth) + 1.0) - (tex * textureDepth));
    dis.x = ((dis.x - 1.0) + (textureDepth * dotDepth));
    dis.y = ((dis.y - 1.0) + (textureDepth * dotDepth));
    dis.x *= strength;
    dis.y *= strength;
    var res_uv: vec2<f32> = texCoord;
    res_uv.x = ((res_uv.x + dis.x) - 0.0);
    res_uv.y = (res_uv.y + dis.y);
    return res_uv;
}
fn ease1(t: f32) -> f32 {
    return select(select(((-0.5 * pow(2.0, (10.0 - (t * 20.0)))) + 1.0), (0.5 * pow(2.0, ((20.0 * t) - 10.0))), (t < 0.5)), t, ((t == 0.0) || (t == 1.0)));
}
fn ease2(t: f32) -> f32 {
    return select((1.0 - pow(2.0, (-10.0 * t))), t, (t == 1.0));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var color1: vec4<f32> = getFromColor(p);
    var color2: vec4<f32> = getToColor(p);
    var disp: vec2<f32> = displace(color1, p, 0.33, 0.7, (1.0 - ease1(gt_progress)));
    var disp2: vec2<f32> = displace(color2, p, 0.33, 0.5, ease2(gt_progress));
    var dColor1: vec4<f32> = getToColor(disp);
    var dColor2: vec4<f32> = getFromColor(disp2);
    var val: f32 = ease1(gt_progress);
    var gray: vec3<f32> = vec3<f32>(dot((min(dColor2, dColor1)).rgb, vec3<f32>(0.299, 0.587, 0.114)));
    dColor2 = vec4<f32>(gray, 1.0);
    dColor2 *= 2.0;
    color1 = mix(color1, dColor2, smoothstep(0.0, 0.5, gt_progress));
    color2 = mix(color2, dColor1, smoothstep(1.0, 0.5, gt_progress));
    return mix(color1, color2, val);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view glitch_memories_source =
    R"wgsl(// "GlitchMemories" from the gl-transitions collection, by Gunnar Roth (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Glitch memories
//@ about: By Gunnar Roth, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var block: vec2<f32> = floor((p.xy / vec2<f32>(16)));
    var uv_noise: vec2<f32> = (block / vec2<f32>(64));
    uv_noise += (floor((vec2<f32>(gt_progress) * vec2<f32>(1200.0, 3500.0))) / vec2<f32>(64));
    var dist: vec2<f32> = select(vec2<f32>(0.0), (((fract(uv_noise) - 0.5) * 0.3) * (1.0 - gt_progress)), (gt_progress > 0.0));
    var red: vec2<f32> = (p + (dist * 0.2));
    var green: vec2<f32> = (p + (dist * 0.3));
    var blue: vec2<f32> = (p + (dist * 0.5));
    return vec4<f32>((mix(getFromColor(red), getToColor(red), gt_progress)).r, (mix(getFromColor(green), getToColor(green), gt_progress)).g, (mix(getFromColor(blue), getToColor(blue), gt_progress)).b, 1.0);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view grid_flip_source =
    R"wgsl(// "GridFlip" from the gl-transitions collection, by TimDonselaar (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Grid flip
//@ about: By TimDonselaar, from the gl-transitions collection.
//@ param size_x: int = 4 [1, 12] "Columns"
//@ param size_y: int = 4 [1, 12] "Rows"
//@ param pause: float = 0.1 [0, 1] "Pause"
//@ param divider_width: float = 0.05 [0, 0.2] "Divider width"
//@ param bgcolor: color = #000000 "Background color"
//@ param randomness: float = 0.1 [0, 1] "Randomness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_size: vec2<i32>;
var<private> gtu_pause: f32;
var<private> gtu_dividerWidth: f32;
var<private> gtu_bgcolor: vec4<f32>;
var<private> gtu_randomness: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn getDelta(p: vec2<f32>) -> f32 {
    var rectanglePos: vec2<f32> = floor((vec2<f32>(gtu_size) * p));
    var rectangleSize: vec2<f32> = vec2<f32>((1.0 / (vec2<f32>(gtu_size)).x), (1.0 / (vec2<f32>(gtu_size)).y));
    var top: f32 = (rectangleSize.y * (rectanglePos.y + 1.0));
    var bottom: f32 = (rectangleSize.y * rectanglePos.y);
    var left: f32 = (rectangleSize.x * rectanglePos.x);
    var right: f32 = (rectangleSize.x * (rectanglePos.x + 1.0));
    var minX: f32 = min(abs((p.x - left)), abs((p.x - right)));
    var minY: f32 = min(abs((p.y - top)), abs((p.y - bottom)));
    return min(minX, minY);
}
fn getDividerSize() -> f32 {
    var rectangleSize: vec2<f32> = vec2<f32>((1.0 / (vec2<f32>(gtu_size)).x), (1.0 / (vec2<f32>(gtu_size)).y));
    return (min(rectangleSize.x, rectangleSize.y) * gtu_dividerWidth);
}
fn gt_transition(p_in: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    if ((gt_progress < gtu_pause)) {
        var currentProg: f32 = (gt_progress / gtu_pause);
        var a: f32 = 1.0;
        if ((getDelta(p) < getDividerSize())) {
            a = (1.0 - currentProg);
        }
        return mix(gtu_bgcolor, getFromColor(p), a);
    } else if ((gt_progress < (1.0 - gtu_pause))) {
        if ((getDelta(p) < getDividerSize())) {
            return gtu_bgcolor;
        } else {
            var currentProg: f32 = ((gt_progress - gtu_pause) / (1.0 - (gtu_pause * 2.0)));
            var q: vec2<f32> = p;
            var rectanglePos: vec2<f32> = floor((vec2<f32>(gtu_size) * q));
            var r: f32 = (rand(rectanglePos) - gtu_randomness);
            var cp: f32 = smoothstep(0.0, (1.0 - r), currentProg);
            var rectangleSize: f32 = (1.0 / (vec2<f32>(gtu_size)).x);
            var delta: f32 = (rectanglePos.x * rectangleSize);
            var offset: f32 = ((rectangleSize / 2.0) + delta);
            p.x = ((((p.x - offset) / abs((cp - 0.5))) * 0.5) + offset);
            var a: vec4<f32> = getFromColor(p);
            var b: vec4<f32> = getToColor(p);
            var s: f32 = step(abs((((vec2<f32>(gtu_size)).x * (q.x - delta)) - 0.5)), abs((cp - 0.5)));
            return mix(gtu_bgcolor, mix(b, a, step(cp, 0.5)), s);
        }
    } else {
        var currentProg: f32 = (((gt_progress - 1.0) + gtu_pause) / gtu_pause);
        var a: f32 = 1.0;
        if ((getDelta(p) < getDividerSize())) {
            a = currentProg;
        }
        return mix(gtu_bgcolor, getToColor(p), a);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_size = vec2<i32>(params.size_x, params.size_y);
    gtu_pause = params.pause;
    gtu_dividerWidth = params.divider_width;
    gtu_bgcolor = vec4<f32>(to_srgb(params.bgcolor.rgb), params.bgcolor.a);
    gtu_randomness = params.randomness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view heart_source =
    R"wgsl(// "heart" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Heart
//@ about: By gre, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn inHeart(p: vec2<f32>, center: vec2<f32>, size: f32) -> f32 {
    if ((size == 0.0)) {
        return 0.0;
    }
    var o: vec2<f32> = ((p - center) / (1.6 * size));
    var a: f32 = (((o.x * o.x) + (o.y * o.y)) - 0.3);
    return step(((a * a) * a), ((((o.x * o.x) * o.y) * o.y) * o.y));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(uv), getToColor(uv), inHeart(uv, vec2<f32>(0.5, 0.4), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view hexagonalize_source =
    R"wgsl(// "hexagonalize" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Hexagonalize
//@ about: By Fernando Kuteken, from the gl-transitions collection.
//@ param steps: int = 50 [0, 100] "Steps"
//@ param horizontal_hexagons: float = 20 [0, 40] "Horizontal hexagons"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_steps: i32;
var<private> gtu_horizontalHexagons: f32;

struct Hexagon {
    q: f32,
    r: f32,
    s: f32,
};
fn createHexagon(q: f32, r: f32) -> Hexagon {
    var hex: Hexagon;
    hex.q = q;
    hex.r = r;
    hex.s = (-q - r);
    return hex;
}
fn roundHexagon(hex: Hexagon) -> Hexagon {
    var q: f32 = floor((hex.q + 0.5));
    var r: f32 = floor((hex.r + 0.5));
    var s: f32 = floor((hex.s + 0.5));
    var deltaQ: f32 = abs((q - hex.q));
    var deltaR: f32 = abs((r - hex.r));
    var deltaS: f32 = abs((s - hex.s));
    if (((deltaQ > deltaR) && (deltaQ > deltaS))) {
        q = (-r - s);
    } else if ((deltaR > deltaS)) {
        r = (-q - s);
    } else {
        s = (-q - r);
    }
    return createHexagon(q, r);
}
fn hexagonFromPoint(point_in: vec2<f32>, size: f32) -> Hexagon {
    var point: vec2<f32> = point_in;
    point.y /= gt_ratio;
    point = ((point - 0.5) / size);
    var q: f32 = (((sqrt(3.0) / 3.0) * point.x) + ((-1.0 / 3.0) * point.y));
    var r: f32 = ((0.0 * point.x) + ((2.0 / 3.0) * point.y));
    var hex: Hexagon = createHexagon(q, r);
    return roundHexagon(hex);
}
fn pointFromHexagon(hex: Hexagon, size: f32) -> vec2<f32> {
    var x: f32 = ((((sqrt(3.0) * hex.q) + ((sqrt(3.0) / 2.0) * hex.r)) * size) + 0.5);
    var y: f32 = ((((0.0 * hex.q) + ((3.0 / 2.0) * hex.r)) * size) + 0.5);
    return vec2<f32>(x, (y * gt_ratio));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var dist: f32 = (2.0 * min(gt_progress, (1.0 - gt_progress)));
    dist = select(dist, (ceil((dist * f32(gtu_steps))) / f32(gtu_steps)), (gtu_steps > 0));
    var size: f32 = (((sqrt(3.0) / 3.0) * dist) / gtu_horizontalHexagons);
    var point: vec2<f32> = select(uv, pointFromHexagon(hexagonFromPoint(uv, size), size), (dist > 0.0));
    return mix(getFromColor(point), getToColor(point), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_steps = params.steps;
    gtu_horizontalHexagons = params.horizontal_hexagons;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view horizontal_close_source =
    R"wgsl(// "HorizontalClose" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Horizontal close
//@ about: By martiniti, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var s: f32 = ((2.0 - abs(((uv.y - 0.5) / (gt_progress - 1.0)))) - (2.0 * gt_progress));
    return mix(getFromColor(uv), getToColor(uv), smoothstep(0.5, 0.0, s));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view horizontal_open_source =
    R"wgsl(// "HorizontalOpen" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Horizontal open
//@ about: By martiniti, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var regress: f32 = (1.0 - gt_progress);
    var s: f32 = ((2.0 - abs(((uv.y - 0.5) / (regress - 1.0)))) - (2.0 * regress));
    return mix(getFromColor(uv), getToColor(uv), smoothstep(0.0, 0.5, s));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view hsv_fade_source =
    R"wgsl(// "HSVfade" from the gl-transitions collection, by nwoeanhinnogaehr (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: HSV fade
//@ about: By nwoeanhinnogaehr, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn hsv2rgb(c: vec3<f32>) -> vec3<f32> {
    var K: vec4<f32> = vec4<f32>(1.0, (2.0 / 3.0), (1.0 / 3.0), 3.0);
    var p: vec3<f32> = abs(((fract((c.xxx + K.xyz)) * 6.0) - K.www));
    return (c.z * mix(K.xxx, clamp((p - K.xxx), vec3<f32>(0.0), vec3<f32>(1.0)), c.y));
}
fn rgb2hsv(c: vec3<f32>) -> vec3<f32> {
    var K: vec4<f32> = vec4<f32>(0.0, (-1.0 / 3.0), (2.0 / 3.0), -1.0);
    var p: vec4<f32> = mix(vec4<f32>(c.bg, K.wz), vec4<f32>(c.gb, K.xy), step(c.b, c.g));
    var q: vec4<f32> = mix(vec4<f32>(p.xyw, c.r), vec4<f32>(c.r, p.yzx), step(p.x, c.r));
    var d: f32 = (q.x - min(q.w, q.y));
    return vec3<f32>(abs((q.z + ((q.w - q.y) / ((6.0 * d) + 0.001)))), (d / (q.x + 0.001)), q.x);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var a: vec3<f32> = rgb2hsv((getFromColor(uv)).rgb);
    var b: vec3<f32> = rgb2hsv((getToColor(uv)).rgb);
    var m: vec3<f32> = mix(a, b, gt_progress);
    return vec4<f32>(hsv2rgb(m), 1.0);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view inverted_page_curl_source =
    R"wgsl(// "InvertedPageCurl" from the gl-transitions collection, by Hewlett-Packard (licence: BSD 3 Clause).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Inverted page curl
//@ about: By Hewlett-Packard, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

const MIN_AMOUNT: f32 = -0.16;
const MAX_AMOUNT: f32 = 1.5;
const PI: f32 = 3.141592653589793;
const scale: f32 = 512.0;
const sharpness: f32 = 3.0;
const cylinderRadius: f32 = ((1.0 / PI) / 2.0);
var<private> amount: f32;
var<private> cylinderCenter: f32;
var<private> cylinderAngle: f32;
fn hitPoint(hitAngle: f32, yc: f32, point_in: vec3<f32>, rrotation: mat3x3<f32>) -> vec3<f32> {
    var point: vec3<f32> = point_in;
    var hitPoint: f32 = (hitAngle / (2.0 * PI));
    point.y = hitPoint;
    return (rrotation * point);
}
fn antiAlias(color1: vec4<f32>, color2: vec4<f32>, distanc_in: f32) -> vec4<f32> {
    var distanc: f32 = distanc_in;
    distanc *= scale;
    if ((distanc < 0.0)) {
        return color2;
    }
    if ((distanc > 2.0)) {
        return color1;
    }
    var dd: f32 = pow((1.0 - (distanc / 2.0)), sharpness);
    return (((color2 - color1) * dd) + color1);
}
fn distanceToEdge(point: vec3<f32>) -> f32 {
    var dx: f32 = abs(select(point.x, (1.0 - point.x), (point.x > 0.5)));
    var dy: f32 = abs(select(point.y, (1.0 - point.y), (point.y > 0.5)));
    if ((point.x < 0.0)) {
        dx = -point.x;
    }
    if ((point.x > 1.0)) {
        dx = (point.x - 1.0);
    }
    if ((point.y < 0.0)) {
        dy = -point.y;
    }
    if ((point.y > 1.0)) {
        dy = (point.y - 1.0);
    }
    if ((((point.x < 0.0) || (point.x > 1.0)) && ((point.y < 0.0) || (point.y > 1.0)))) {
        return sqrt(((dx * dx) + (dy * dy)));
    }
    return min(dx, dy);
}
fn seeThrough(yc: f32, p: vec2<f32>, rotation: mat3x3<f32>, rrotation: mat3x3<f32>) -> vec4<f32> {
    var hitAngle: f32 = (PI - (acos(clamp((yc / cylinderRadius), -1.0, 1.0)) - cylinderAngle));
    var point: vec3<f32> = hitPoint(hitAngle, yc, (rotation * vec3<f32>(p, 1.0)), rrotation);
    if (((yc <= 0.0) && ((((point.x < 0.0) || (point.y < 0.0)) || (point.x > 1.0)) || (point.y > 1.0)))) {
        return getToColor(p);
    }
    if ((yc > 0.0)) {
        return getFromColor(p);
    }
    var color: vec4<f32> = getFromColor(point.xy);
    var tcolor: vec4<f32> = vec4<f32>(0.0);
    return antiAlias(color, tcolor, distanceToEdge(point));
}
fn seeThroughWithShadow(yc: f32, p: vec2<f32>, point: vec3<f32>, rotation: mat3x3<f32>, rrotation: mat3x3<f32>) -> vec4<f32> {
    var shadow: f32 = (distanceToEdge(point) * 30.0);
    shadow = ((1.0 - shadow) / 3.0);
    if ((shadow < 0.0)) {
        shadow = 0.0;
    } else {
        shadow *= amount;
    }
    var shadowColor: vec4<f32> = seeThrough(yc, p, rotation, rrotation);
    shadowColor.r -= shadow;
    shadowColor.g -= shadow;
    shadowColor.b -= shadow;
    return shadowColor;
}
fn backside(yc: f32, point: vec3<f32>) -> vec4<f32> {
    var color: vec4<f32> = getFromColor(point.xy);
    var gray: f32 = (((color.r + color.b) + color.g) / 15.0);
    gray += ((8.0 / 10.0) * ((pow(max(0.0, (1.0 - abs((yc / cylinderRadius)))), (2.0 / 10.0)) / 2.0) + (5.0 / 10.0)));
    { let gt_tmp1 = vec3<f32>(gray); color.r = gt_tmp1.x; color.g = gt_tmp1.y; color.b = gt_tmp1.z; }
    return color;
}
fn behindSurface(p: vec2<f32>, yc_in: f32, point_in: vec3<f32>, rrotation: mat3x3<f32>) -> vec4<f32> {
    var yc: f32 = yc_in;
    var point: vec3<f32> = point_in;
    var safeAmount: f32 = select(min(amount, -(1e-4)), max(amount, 1e-4), (amount >= 0.0));
    var shado: f32 = ((1.0 - (((-cylinderRadius - yc) / safeAmount) * 7.0)) / 6.0);
    shado *= (1.0 - abs((point.x - 0.5)));
    yc = ((-cylinderRadius - cylinderRadius) - yc);
    var hitAngle: f32 = ((acos(clamp((yc / cylinderRadius), -1.0, 1.0)) + cylinderAngle) - PI);
    point = hitPoint(hitAngle, yc, point, rrotation);
    if (((((((yc < 0.0) && (point.x >= 0.0)) && (point.y >= 0.0)) && (point.x <= 1.0)) && (point.y <= 1.0)) && ((hitAngle < PI) || (amount > 0.5)))) {
        var dx: f32 = (point.x - 0.5);
        var dy: f32 = (point.y - 0.5);
        shado = (1.0 - (sqrt(((dx * dx) + (dy * dy))) / (71.0 / 100.0)));
        var nyc: f32 = (-yc / cylinderRadius);
        shado *= ((nyc * nyc) * nyc);
        shado *= 0.5;
    } else {
        shado = 0.0;
    }
    return vec4<f32>(((getToColor(p)).rgb - shado), 1.0);
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    amount = ((gt_progress * (MAX_AMOUNT - MIN_AMOUNT)) + MIN_AMOUNT);
    cylinderCenter = amount;
    cylinderAngle = ((2.0 * PI) * amount);
    var angle: f32 = ((100.0 * PI) / 180.0);
    var c: f32 = cos(-angle);
    var s: f32 = sin(-angle);
    var rotation: mat3x3<f32> = mat3x3<f32>(c, s, 0, -s, c, 0, -0.801, 0.8900, 1);
    c = cos(angle);
    s = sin(angle);
    var rrotation: mat3x3<f32> = mat3x3<f32>(c, s, 0, -s, c, 0, 0.98500, 0.985, 1);
    var point: vec3<f32> = (rotation * vec3<f32>(p, 1.0));
    var yc: f32 = (point.y - cylinderCenter);
    if ((yc < -cylinderRadius)) {
        return behindSurface(p, yc, point, rrotation);
    }
    if ((yc > cylinderRadius)) {
        return getFromColor(p);
    }
    var hitAngle: f32 = ((acos(clamp((yc / cylinderRadius), -1.0, 1.0)) + cylinderAngle) - PI);
    var hitAngleMod: f32 = (hitAngle - (2.0 * PI) * floor(hitAngle / (2.0 * PI)));
    if ((((hitAngleMod > PI) && (amount < 0.5)) || ((hitAngleMod > (PI / 2.0)) && (amount < 0.0)))) {
        return seeThrough(yc, p, rotation, rrotation);
    }
    point = hitPoint(hitAngle, yc, point, rrotation);
    if (((((point.x < 0.0) || (point.y < 0.0)) || (point.x > 1.0)) || (point.y > 1.0))) {
        return seeThroughWithShadow(yc, p, point, rotation, rrotation);
    }
    var color: vec4<f32> = backside(yc, point);
    var otherColor: vec4<f32>;
    if ((yc < 0.0)) {
        var dx2: f32 = (point.x - 0.5);
        var dy2: f32 = (point.y - 0.5);
        var shado: f32 = (1.0 - (sqrt(((dx2 * dx2) + (dy2 * dy2))) / 0.71));
        var nyc2: f32 = (-yc / cylinderRadius);
        shado *= ((nyc2 * nyc2) * nyc2);
        shado *= 0.5;
        otherColor = vec4<f32>(0.0, 0.0, 0.0, shado);
    } else {
        otherColor = getFromColor(p);
    }
    color = antiAlias(color, otherColor, (cylinderRadius - abs(yc)));
    var cl: vec4<f32> = seeThroughWithShadow(yc, p, point, rotation, rrotation);
    var dist: f32 = distanceToEdge(point);
    return antiAlias(color, cl, dist);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view kaleidoscope_source =
    R"wgsl(// "kaleidoscope" from the gl-transitions collection, by nwoeanhinnogaehr (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Kaleidoscope
//@ about: By nwoeanhinnogaehr, from the gl-transitions collection.
//@ param speed: float = 1 [0, 2] "Speed"
//@ param angle: float = 1 [0, 2] "Angle"
//@ param power: float = 1.5 [0, 3] "Power"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_speed: f32;
var<private> gtu_angle: f32;
var<private> gtu_power: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var q: vec2<f32> = p;
    var t: f32 = (pow(gt_progress, gtu_power) * gtu_speed);
    p = (p - 0.5);
    for (var i: i32 = 0; (i < 7); i++) {
        p = vec2<f32>(((sin(t) * p.x) + (cos(t) * p.y)), ((sin(t) * p.y) - (cos(t) * p.x)));
        t += gtu_angle;
        p = abs(((p - 2.0 * floor(p / 2.0)) - 1.0));
    }
    _ = abs((p - 1.0 * floor(p / 1.0)));
    return mix(mix(getFromColor(q), getToColor(q), gt_progress), mix(getFromColor(p), getToColor(p), gt_progress), (1.0 - (2.0 * abs((gt_progress - 0.5)))));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_speed = params.speed;
    gtu_angle = params.angle;
    gtu_power = params.power;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view leaf_source =
    R"wgsl(// "cannabisleaf" from the gl-transitions collection, by @Flexi23 (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Leaf
//@ about: By @Flexi23, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress == 0.0)) {
        return getFromColor(uv);
    }
    var leaf_uv: vec2<f32> = (((uv - vec2<f32>(0.5)) / 10.0) / pow(gt_progress, 3.5));
    leaf_uv.y += 0.35;
    var r: f32 = 0.18;
    var o: f32 = atan2(leaf_uv.y, leaf_uv.x);
    return mix(getFromColor(uv), getToColor(uv), (1.0 - step(((1.0 - length(leaf_uv)) + ((((r * (1.0 + sin(o))) * (1.0 + (0.9 * cos((8.0 * o))))) * (1.0 + (0.1 * cos((24.0 * o))))) * (0.9 + (0.05 * cos((200.0 * o)))))), 1.0)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view left_right_source =
    R"wgsl(// "LeftRight" from the gl-transitions collection, by zhmy (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Left right
//@ about: By zhmy, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

const black: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var spfr: vec2<f32>;
    var spto: vec2<f32> = vec2<f32>(-1.0);
    var size: f32 = mix(1.0, 3.0, (gt_progress * 0.2));
    spto = (((uv + vec2<f32>(-0.5, -0.5)) * vec2<f32>(size, size)) + vec2<f32>(0.5, 0.5));
    spfr = (uv - vec2<f32>((1.0 - gt_progress), 0.0));
    if (inBounds(spfr)) {
        return getToColor(spfr);
    } else if (inBounds(spto)) {
        return (getFromColor(spto) * (1.0 - gt_progress));
    } else {
        return black;
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view linear_blur_source =
    R"wgsl(// "LinearBlur" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Linear blur
//@ about: By gre, from the gl-transitions collection.
//@ param intensity: float = 0.1 [0, 1] "Intensity"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_intensity: f32;

const passes: i32 = 6;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var c1: vec4<f32> = vec4<f32>(0.0);
    var c2: vec4<f32> = vec4<f32>(0.0);
    var disp: f32 = (gtu_intensity * (0.5 - distance(0.5, gt_progress)));
    for (var xi: i32 = 0; (xi < passes); xi++) {
        var x: f32 = ((f32(xi) / f32(passes)) - 0.5);
        for (var yi: i32 = 0; (yi < passes); yi++) {
            var y: f32 = ((f32(yi) / f32(passes)) - 0.5);
            var v: vec2<f32> = vec2<f32>(x, y);
            var d: f32 = disp;
            c1 += getFromColor((uv + (d * v)));
            c2 += getToColor((uv + (d * v)));
        }
    }
    c1 /= f32((passes * passes));
    c2 /= f32((passes * passes));
    return mix(c1, c2, gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_intensity = params.intensity;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view lost_signal_source =
    R"wgsl(// "old_tv_lost_signal" from the gl-transitions collection, by mernking gitlab: Godswork (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Lost signal
//@ about: By mernking gitlab: Godswork, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn hash(p: vec2<f32>) -> f32 {
    return fract((sin(dot(p, vec2<f32>(127.1, 311.7))) * 43758.5453));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: f32 = gt_progress;
    var strength: f32 = sin((p * 3.14159265));
    var tv: vec2<f32> = uv;
    var fromColor: vec4<f32> = getFromColor(tv);
    var toColor: vec4<f32> = getToColor(tv);
    var color: vec4<f32> = mix(fromColor, toColor, p);
    var lineY: f32 = floor((tv.y * 120.0));
    var noise: f32 = hash(vec2<f32>(lineY, (p * 20.0)));
    var line: f32 = step(0.92, noise);
    var drift: f32 = ((sin(((tv.y * 30.0) + (p * 10.0))) * 0.02) * strength);
    var shiftedFrom: vec4<f32> = getFromColor((tv + vec2<f32>(drift, 0.0)));
    var shiftedTo: vec4<f32> = getToColor((tv + vec2<f32>(drift, 0.0)));
    var lineColor: vec4<f32> = mix(shiftedFrom, shiftedTo, p);
    color = mix(color, lineColor, (line * strength));
    var scan: f32 = (sin((tv.y * 900.0)) * 0.03);
    { let gt_tmp1 = (color.rgb - (scan * strength)); color.r = gt_tmp1.x; color.g = gt_tmp1.y; color.b = gt_tmp1.z; }
    return color;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view luminance_melt_source =
    R"wgsl(// "luminance_melt" from the gl-transitions collection, by 0gust1 (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Luminance melt
//@ about: By 0gust1, from the gl-transitions collection.
//@ param direction: bool = false "Direction"
//@ param l_threshold: float = 0.8 [0, 1] "Brightness threshold"
//@ param above: bool = false "Above"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_direction: bool;
var<private> gtu_l_threshold: f32;
var<private> gtu_above: bool;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn mod289(x: vec3<f32>) -> vec3<f32> {
    return (x - (floor((x * (1.0 / 289.0))) * 289.0));
}
fn mod289_2(x: vec2<f32>) -> vec2<f32> {
    return (x - (floor((x * (1.0 / 289.0))) * 289.0));
}
fn permute(x: vec3<f32>) -> vec3<f32> {
    return mod289((((x * 34.0) + 1.0) * x));
}
fn snoise(v: vec2<f32>) -> f32 {
    var C: vec4<f32> = vec4<f32>(0.211324865405187, 0.366025403784439, -0.577350269189626, 0.024390243902439);
    var i: vec2<f32> = floor((v + dot(v, C.yy)));
    var x0: vec2<f32> = ((v - i) + dot(i, C.xx));
    var i1: vec2<f32>;
    i1 = select(vec2<f32>(0.0, 1.0), vec2<f32>(1.0, 0.0), (x0.x > x0.y));
    var x12: vec4<f32> = (x0.xyxy + C.xxzz);
    { let gt_tmp1 = (x12.xy - i1); x12.x = gt_tmp1.x; x12.y = gt_tmp1.y; }
    i = mod289_2(i);
    var p: vec3<f32> = permute(((permute((i.y + vec3<f32>(0.0, i1.y, 1.0))) + i.x) + vec3<f32>(0.0, i1.x, 1.0)));
    var m: vec3<f32> = max((0.5 - vec3<f32>(dot(x0, x0), dot(x12.xy, x12.xy), dot(x12.zw, x12.zw))), vec3<f32>(0.0));
    m = (m * m);
    m = (m * m);
    var x: vec3<f32> = ((2.0 * fract((p * C.www))) - 1.0);
    var h: vec3<f32> = (abs(x) - 0.5);
    var ox: vec3<f32> = floor((x + 0.5));
    var a0: vec3<f32> = (x - ox);
    m *= (1.79284291400159 - (0.85373472095314 * ((a0 * a0) + (h * h))));
    var g: vec3<f32>;
    g.x = ((a0.x * x0.x) + (h.x * x0.y));
    { let gt_tmp2 = ((a0.yz * x12.xz) + (h.yz * x12.yw)); g.y = gt_tmp2.x; g.z = gt_tmp2.y; }
    return (130.0 * dot(m, g));
}
fn luminance(color: vec4<f32>) -> f32 {
    return (((color.r * 0.299) + (color.g * 0.587)) + (color.b * 0.114));
}
var<private> center: vec2<f32>;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    if ((gt_progress == 0.0)) {
        return getFromColor(p);
    } else if ((gt_progress == 1.0)) {
        return getToColor(p);
    } else {
        var x: f32 = gt_progress;
        var dist: f32 = (distance(center, p) - (gt_progress * exp(snoise(vec2<f32>(p.x, 0.0)))));
        var r: f32 = (x - rand(vec2<f32>(p.x, 0.1)));
        var m: f32;
        if (gtu_above) {
            m = select(((gt_progress * gt_progress) * gt_progress), 1.0, ((dist <= r) && (luminance(getFromColor(p)) > gtu_l_threshold)));
        } else {
            m = select(((gt_progress * gt_progress) * gt_progress), 1.0, ((dist <= r) && (luminance(getFromColor(p)) < gtu_l_threshold)));
        }
        return mix(getFromColor(p), getToColor(p), m);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_direction = params.direction;
    gtu_l_threshold = params.l_threshold;
    gtu_above = params.above;
    center = vec2<f32>(1.0, f32(gtu_direction));
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view morph_source =
    R"wgsl(// "morph" from the gl-transitions collection, by paniq (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Morph
//@ about: By paniq, from the gl-transitions collection.
//@ param strength: float = 0.1 [0, 1] "Strength"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_strength: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var ca: vec4<f32> = getFromColor(p);
    var cb: vec4<f32> = getToColor(p);
    var oa: vec2<f32> = ((((ca.rg + ca.b) * 0.5) * 2.0) - 1.0);
    var ob: vec2<f32> = ((((cb.rg + cb.b) * 0.5) * 2.0) - 1.0);
    var oc: vec2<f32> = (mix(oa, ob, 0.5) * gtu_strength);
    var w0: f32 = gt_progress;
    var w1: f32 = (1.0 - w0);
    return mix(getFromColor((p + (oc * w0))), getToColor((p - (oc * w1))), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_strength = params.strength;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view mosaic_source =
    R"wgsl(// "Mosaic" from the gl-transitions collection, by Xaychru (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Mosaic
//@ about: By Xaychru, from the gl-transitions collection.
//@ param endx: int = 2 [-4, 4] "End X"
//@ param endy: int = -1 [-4, 4] "End Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_endx: i32;
var<private> gtu_endy: i32;

fn Rand(v: vec2<f32>) -> f32 {
    return fract((sin(dot(v.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn Rotate(v: vec2<f32>, a: f32) -> vec2<f32> {
    var rm: mat2x2<f32> = mat2x2<f32>(cos(a), -(sin(a)), sin(a), cos(a));
    return (rm * v);
}
fn CosInterpolation(x: f32) -> f32 {
    return ((-(cos((x * 3.14159265358979323))) / 2.0) + 0.5);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = ((uv.xy / (vec2<f32>(1.0)).xy) - 0.5);
    var rp: vec2<f32> = p;
    var rpr: f32 = ((gt_progress * 2.0) - 1.0);
    var z: f32 = (-((rpr * rpr) * 2.0) + 3.0);
    var az: f32 = abs(z);
    rp *= az;
    rp += mix(vec2<f32>(0.5, 0.5), vec2<f32>((f32(gtu_endx) + 0.5), (f32(gtu_endy) + 0.5)), (CosInterpolation(gt_progress) * CosInterpolation(gt_progress)));
    var mrp: vec2<f32> = (rp - 1.0 * floor(rp / 1.0));
    var crp: vec2<f32> = rp;
    var onEnd: bool = ((i32(floor(crp.x)) == gtu_endx) && (i32(floor(crp.y)) == gtu_endy));
    if (!onEnd) {
        var ang: f32 = ((f32(i32((Rand(floor(crp)) * 4.0))) * 0.5) * 3.14159265358979323);
        mrp = (vec2<f32>(0.5) + Rotate((mrp - vec2<f32>(0.5)), ang));
    }
    if ((onEnd || (Rand(floor(crp)) > 0.5))) {
        return getToColor(mrp);
    } else {
        return getFromColor(mrp);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_endx = params.endx;
    gtu_endy = params.endy;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view mosaic_tiles_source =
    R"wgsl(// "mosaic_transition" from the gl-transitions collection, by YueDev (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Mosaic tiles
//@ about: By YueDev, from the gl-transitions collection.
//@ param mosaic_num: float = 10 [0, 20] "Mosaic num"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_mosaicNum: f32;

fn getMosaicUV(uv: vec2<f32>) -> vec2<f32> {
    var mosaicWidth: f32 = ((2.0 / gtu_mosaicNum) * min(gt_progress, (1.0 - gt_progress)));
    var mX: f32 = (floor((uv.x / mosaicWidth)) + 0.5);
    var mY: f32 = (floor((uv.y / mosaicWidth)) + 0.5);
    return vec2<f32>((mX * mosaicWidth), (mY * mosaicWidth));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var mosaicUV: vec2<f32> = select(getMosaicUV(uv), uv, (min(gt_progress, (1.0 - gt_progress)) == 0.0));
    return mix(getFromColor(mosaicUV), getToColor(mosaicUV), (gt_progress * gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_mosaicNum = params.mosaic_num;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view multiply_blend_source =
    R"wgsl(// "multiply_blend" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Multiply blend
//@ about: By Fernando Kuteken, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn blend(a: vec4<f32>, b: vec4<f32>) -> vec4<f32> {
    return (a * b);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var blended: vec4<f32> = blend(getFromColor(uv), getToColor(uv));
    if ((gt_progress < 0.5)) {
        return mix(getFromColor(uv), blended, (2.0 * gt_progress));
    } else {
        return mix(blended, getToColor(uv), ((2.0 * gt_progress) - 1.0));
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view overexposure_source =
    R"wgsl(// "Overexposure" from the gl-transitions collection, by Ben Zhang (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Overexposure
//@ about: By Ben Zhang, from the gl-transitions collection.
//@ param strength: float = 0.6 [0, 1] "Strength"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_strength: f32;

const PI: f32 = 3.141592653589793;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var from_2: vec4<f32> = getFromColor(uv);
    var to: vec4<f32> = getToColor(uv);
    var from_m: f32 = ((1.0 - gt_progress) + (sin((PI * gt_progress)) * gtu_strength));
    var to_m: f32 = (gt_progress + (sin((PI * gt_progress)) * gtu_strength));
    return vec4<f32>((((from_2.r * from_2.a) * from_m) + ((to.r * to.a) * to_m)), (((from_2.g * from_2.a) * from_m) + ((to.g * to.a) * to_m)), (((from_2.b * from_2.a) * from_m) + ((to.b * to.a) * to_m)), mix(from_2.a, to.a, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_strength = params.strength;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view parametric_glitch_source =
    R"wgsl(// "parametric_glitch" from the gl-transitions collection, by Yoni Maltsman @friendlyspinach (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Parametric glitch
//@ about: By Yoni Maltsman @friendlyspinach, from the gl-transitions collection.
//@ param ampx: float = 1 [0, 2] "Amplitude X"
//@ param ampy: float = 1 [0, 2] "Amplitude Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_ampx: f32;
var<private> gtu_ampy: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var from_2: vec4<f32> = getFromColor(uv);
    var to: vec4<f32> = getToColor(uv);
    var r: f32 = from_2.r;
    var g: f32 = from_2.g;
    var b: f32 = from_2.b;
    var sphere: f32 = ((((r * r) + (g * g)) + (b * b)) - 1.0);
    var spiralX: f32 = cos((sphere - (uv.x / (gt_progress + 0.01))));
    var spiralY: f32 = sin((sphere - (uv.y / (gt_progress + 0.01))));
    var st: vec2<f32> = uv;
    st.x = fract(((gtu_ampx * st.x) * spiralX));
    st.y = fract(((gtu_ampy * st.y) * spiralY));
    var diff: vec2<f32> = (uv - st);
    from_2 = getFromColor((uv + (gt_progress * diff)));
    return mix(from_2, to, gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_ampx = params.ampx;
    gtu_ampy = params.ampy;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view perlin_source =
    R"wgsl(// "perlin" from the gl-transitions collection, by Rich Harris (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Perlin
//@ about: By Rich Harris, from the gl-transitions collection.
//@ param scale: float = 4 [0, 8] "Scale"
//@ param smoothness: float = 0.01 [0, 1] "Smoothness"
//@ param seed: float = 12.9898 [0, 30] "Seed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_scale: f32;
var<private> gtu_smoothness: f32;
var<private> gtu_seed: f32;

fn random(co: vec2<f32>) -> f32 {
    var a: f32 = gtu_seed;
    var b: f32 = 78.233;
    var c: f32 = 43758.5453;
    var dt: f32 = dot(co.xy, vec2<f32>(a, b));
    var sn: f32 = (dt - 3.14 * floor(dt / 3.14));
    return fract((sin(sn) * c));
}
fn noise(st: vec2<f32>) -> f32 {
    var i: vec2<f32> = floor(st);
    var f: vec2<f32> = fract(st);
    var a: f32 = random(i);
    var b: f32 = random((i + vec2<f32>(1.0, 0.0)));
    var c: f32 = random((i + vec2<f32>(0.0, 1.0)));
    var d: f32 = random((i + vec2<f32>(1.0, 1.0)));
    var u: vec2<f32> = ((f * f) * (3.0 - (2.0 * f)));
    return ((mix(a, b, u.x) + (((c - a) * u.y) * (1.0 - u.x))) + (((d - b) * u.x) * u.y));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var from_2: vec4<f32> = getFromColor(uv);
    var to: vec4<f32> = getToColor(uv);
    var n: f32 = noise((uv * gtu_scale));
    var p: f32 = mix(-gtu_smoothness, (1.0 + gtu_smoothness), gt_progress);
    var lower: f32 = (p - gtu_smoothness);
    var higher: f32 = (p + gtu_smoothness);
    var q: f32 = smoothstep(lower, higher, n);
    return mix(from_2, to, (1.0 - q));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_scale = params.scale;
    gtu_smoothness = params.smoothness;
    gtu_seed = params.seed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view pinwheel_source =
    R"wgsl(// "pinwheel" from the gl-transitions collection, by Mr Speaker (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Pinwheel
//@ about: By Mr Speaker, from the gl-transitions collection.
//@ param speed: float = 2 [0, 4] "Speed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_speed: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var circPos: f32 = (atan2((p.y - 0.5), (p.x - 0.5)) + (gt_progress * gtu_speed));
    var modPos: f32 = (circPos - (3.1415 / 4.0) * floor(circPos / (3.1415 / 4.0)));
    var signed: f32 = sign((gt_progress - modPos));
    return mix(getToColor(p), getFromColor(p), step(signed, 0.5));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_speed = params.speed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view pixelize_source =
    R"wgsl(// "pixelize" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Pixelize
//@ about: By gre, from the gl-transitions collection.
//@ param squares_min_x: int = 20 [0, 40] "Squares min X"
//@ param squares_min_y: int = 20 [0, 40] "Squares min Y"
//@ param steps: int = 50 [0, 100] "Steps"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_squaresMin: vec2<i32>;
var<private> gtu_steps: i32;

var<private> d: f32;
var<private> dist: f32;
var<private> squareSize: vec2<f32>;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = select(uv, ((floor((uv / squareSize)) + 0.5) * squareSize), (dist > 0.0));
    return mix(getFromColor(p), getToColor(p), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_squaresMin = vec2<i32>(params.squares_min_x, params.squares_min_y);
    gtu_steps = params.steps;
    d = min(gt_progress, (1.0 - gt_progress));
    dist = select(d, (ceil((d * f32(gtu_steps))) / f32(gtu_steps)), (gtu_steps > 0));
    squareSize = ((2.0 * dist) / vec2<f32>(gtu_squaresMin));
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view polar_function_source =
    R"wgsl(// "polar_function" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Polar function
//@ about: By Fernando Kuteken, from the gl-transitions collection.
//@ param segments: int = 5 [0, 10] "Segments"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_segments: i32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var angle: f32 = (atan2((uv.y - 0.5), (uv.x - 0.5)) - (0.5 * 3.14159265359));
    var normalized: f32 = ((angle + (1.5 * 3.14159265359)) * (2.0 * 3.14159265359));
    var radius: f32 = ((cos((f32(gtu_segments) * angle)) + 4.0) / 4.0);
    var difference: f32 = length((uv - vec2<f32>(0.5, 0.5)));
    if ((difference > (radius * gt_progress))) {
        return getFromColor(uv);
    } else {
        return getToColor(uv);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_segments = params.segments;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view polka_dots_curtain_source =
    R"wgsl(// "PolkaDotsCurtain" from the gl-transitions collection, by bobylito (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Polka dots curtain
//@ about: By bobylito, from the gl-transitions collection.
//@ param dots: float = 20 [0, 40] "Dots"
//@ param center_x: float = 0 [0, 1] "Center X"
//@ param center_y: float = 0 [0, 1] "Center Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_dots: f32;
var<private> gtu_center: vec2<f32>;

const SQRT_2: f32 = 1.414213562373;
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var nextImage: bool = (distance(fract((uv * gtu_dots)), vec2<f32>(0.5, 0.5)) < (gt_progress / distance(uv, gtu_center)));
    return select(getFromColor(uv), getToColor(uv), nextImage);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_dots = params.dots;
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view power_kaleido_source =
    R"wgsl(// "powerKaleido" from the gl-transitions collection, by Boundless (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Power kaleido
//@ about: By Boundless, from the gl-transitions collection.
//@ param scale: float = 2 [0, 4] "Scale"
//@ param z: float = 1.5 [0, 3] "Z"
//@ param speed: float = 5 [0, 10] "Speed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_scale: f32;
var<private> gtu_z: f32;
var<private> gtu_speed: f32;

const rad: f32 = 120.0;
const deg: f32 = ((rad / 180.0) * 3.14159265358979);
var<private> dist: f32;
fn refl(p: vec2<f32>, o: vec2<f32>, n: vec2<f32>) -> vec2<f32> {
    return (((2.0 * o) + ((2.0 * n) * dot((p - o), n))) - p);
}
fn rot(p: vec2<f32>, o: vec2<f32>, a: f32) -> vec2<f32> {
    var s: f32 = sin(a);
    var c: f32 = cos(a);
    return (o + (mat2x2<f32>(c, -s, s, c) * (p - o)));
}
fn mainImage(uv_in: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    var uv0: vec2<f32> = uv;
    uv -= 0.5;
    uv.x *= gt_ratio;
    uv *= gtu_z;
    uv = rot(uv, vec2<f32>(0.0), (gt_progress * gtu_speed));
    var theta: f32 = ((gt_progress * 6.0) + (3.14159265358979 / 0.5));
    for (var iter: i32 = 0; (iter < 10); iter++) {
        for (var i: f32 = 0.0; (i < (2.0 * 3.14159265358979)); i += deg) {
            var ts: f32 = select(0.0, 1.0, (sign(asin(cos(i))) == 1.0));
            if ((((ts == 1.0) && ((uv.y - (dist * cos(i))) > (tan(i) * (uv.x + (dist * sin(i)))))) || ((ts == 0.0) && ((uv.y - (dist * cos(i))) < (tan(i) * (uv.x + (dist * sin(i)))))))) {
                uv = refl(vec2<f32>((uv.x + ((sin(i) * dist) * 2.0)), (uv.y - ((cos(i) * dist) * 2.0))), vec2<f32>(0.0, 0.0), vec2<f32>(cos(i), sin(i)));
            }
        }
    }
    uv += 0.5;
    uv = rot(uv, vec2<f32>(0.5), (gt_progress * -gtu_speed));
    uv -= 0.5;
    uv.x /= gt_ratio;
    uv += 0.5;
    uv = (2.0 * abs(((uv / 2.0) - floor(((uv / 2.0) + 0.5)))));
    var uvMix: vec2<f32> = mix(uv, uv0, ((cos(((gt_progress * 3.14159265358979) * 2.0)) / 2.0) + 0.5));
    var color: vec4<f32> = mix(getFromColor(uvMix), getToColor(uvMix), ((cos(((gt_progress - 1.0) * 3.14159265358979)) / 2.0) + 0.5));
    return color;
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var color: vec4<f32> = mainImage(uv);
    return color;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_scale = params.scale;
    gtu_z = params.z;
    gtu_speed = params.speed;
    dist = (gtu_scale / 10.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view puzzle_source =
    R"wgsl(// "PuzzleRight" from the gl-transitions collection, by JustKirillS (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Puzzle
//@ about: By JustKirillS, from the gl-transitions collection.
//@ param size_x: int = 4 [0, 8] "Size X"
//@ param size_y: int = 4 [0, 8] "Size Y"
//@ param pause: float = 0.1 [0, 1] "Pause"
//@ param divider_width: float = 0.005 [0, 1] "Divider width"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_size: vec2<i32>;
var<private> gtu_pause: f32;
var<private> gtu_dividerWidth: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn getDelta(p: vec2<f32>) -> f32 {
    var rectangleSize: vec2<f32> = (1.0 / vec2<f32>(gtu_size));
    var rectanglePos: vec2<f32> = floor((vec2<f32>(gtu_size) * p));
    var top: f32 = (rectangleSize.y * (rectanglePos.y + 1.0));
    var bottom: f32 = (rectangleSize.y * rectanglePos.y);
    var left: f32 = (rectangleSize.x * rectanglePos.x);
    var right: f32 = (rectangleSize.x * (rectanglePos.x + 1.0));
    var minX: f32 = min(abs((p.x - left)), abs((p.x - right)));
    var minY: f32 = min(abs((p.y - top)), abs((p.y - bottom)));
    return min(minX, minY);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress < gtu_pause)) {
        var currentProg: f32 = (gt_progress / gtu_pause);
        var a: f32 = 1.0;
        if ((getDelta(uv) < gtu_dividerWidth)) {
            a = (1.0 - currentProg);
        }
        return mix(vec4<f32>(0.0, 0.0, 0.0, 1.0), getFromColor(uv), a);
    } else if ((gt_progress < (1.0 - gtu_pause))) {
        if ((getDelta(uv) < gtu_dividerWidth)) {
            return vec4<f32>(0.0, 0.0, 0.0, 1.0);
        }
        var currentProg: f32 = ((gt_progress - gtu_pause) / (1.0 - (gtu_pause * 2.0)));
        var rectanglePos: vec2<f32> = floor((vec2<f32>(gtu_size) * uv));
        var r: f32 = (rand(rectanglePos) - 0.1);
        var cp: f32 = smoothstep(0.0, (1.0 - r), currentProg);
        var rectangleSize: f32 = (1.0 / f32(gtu_size.x));
        var delta: f32 = (rectanglePos.x * rectangleSize);
        var offset: f32 = ((rectangleSize / 2.0) + delta);
        var p: vec2<f32> = uv;
        p.x = ((((p.x - offset) / abs((cp - 0.5))) * 0.5) + offset);
        var a: vec4<f32> = getFromColor(p);
        var b: vec4<f32> = getToColor(p);
        var s: f32 = step(abs(((f32(gtu_size.x) * (uv.x - delta)) - 0.5)), abs((cp - 0.5)));
        return vec4<f32>(((mix(b, a, step(cp, 0.5))).rgb * s), 1.0);
    } else {
        var currentProg: f32 = (((gt_progress - 1.0) + gtu_pause) / gtu_pause);
        var a: f32 = 1.0;
        if ((getDelta(uv) < gtu_dividerWidth)) {
            a = currentProg;
        }
        return mix(vec4<f32>(0.0, 0.0, 0.0, 1.0), getToColor(uv), a);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_size = vec2<i32>(params.size_x, params.size_y);
    gtu_pause = params.pause;
    gtu_dividerWidth = params.divider_width;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view radial_source =
    R"wgsl(// "Radial" from the gl-transitions collection, by Xaychru (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Radial
//@ about: By Xaychru, from the gl-transitions collection.
//@ param smoothness: float = 1 [0, 1] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_smoothness: f32;

const PI: f32 = 3.141592653589;
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var rp: vec2<f32> = ((p * 2.0) - 1.0);
    return mix(getToColor(p), getFromColor(p), smoothstep(0.0, gtu_smoothness, (atan2(rp.y, rp.x) - (((gt_progress - 0.5) * PI) * 2.5))));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view random_noise_source =
    R"wgsl(// "randomNoisex" from the gl-transitions collection, by towrabbit (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Random noise
//@ about: By towrabbit, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn random(st: vec2<f32>) -> f32 {
    return fract((sin(dot(st.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453123));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var leftSide: vec4<f32> = getFromColor(uv);
    var rightSide: vec4<f32> = getToColor(uv);
    var uvz: f32 = floor((random(uv) + gt_progress));
    return mix(leftSide, rightSide, uvz);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view random_squares_source =
    R"wgsl(// "randomsquares" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Random squares
//@ about: By gre, from the gl-transitions collection.
//@ param size_x: int = 10 [0, 20] "Size X"
//@ param size_y: int = 10 [0, 20] "Size Y"
//@ param smoothness: float = 0.5 [0, 1] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_size: vec2<i32>;
var<private> gtu_smoothness: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var r: f32 = rand(floor((vec2<f32>(gtu_size) * p)));
    var m: f32 = smoothstep(0.0, -gtu_smoothness, (r - (gt_progress * (1.0 + gtu_smoothness))));
    return mix(getFromColor(p), getToColor(p), m);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_size = vec2<i32>(params.size_x, params.size_y);
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rectangle_source =
    R"wgsl(// "Rectangle" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rectangle
//@ about: By martiniti, from the gl-transitions collection.
//@ param bgcolor: color = #000000 "Background color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_bgcolor: vec4<f32>;

var<private> s: f32;
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var sq: vec2<f32> = (p.xy / (vec2<f32>(1.0)).xy);
    var bl: vec2<f32> = step(vec2<f32>(abs((1.0 - (2.0 * gt_progress)))), (sq + 0.25));
    var dist: f32 = (bl.x * bl.y);
    var tr: vec2<f32> = step(vec2<f32>(abs((1.0 - (2.0 * gt_progress)))), (1.25 - sq));
    dist *= ((1.0 * tr.x) * tr.y);
    return mix(select(getToColor(p), getFromColor(p), (gt_progress < 0.5)), gtu_bgcolor, step(s, dist));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_bgcolor = vec4<f32>(to_srgb(params.bgcolor.rgb), params.bgcolor.a);
    s = pow((2.0 * abs((gt_progress - 0.5))), 3.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rectangle_crop_source =
    R"wgsl(// "RectangleCrop" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rectangle crop
//@ about: By martiniti, from the gl-transitions collection.
//@ param bgcolor: color = #000000 "Background color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_bgcolor: vec4<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var s: f32 = pow((2.0 * abs((gt_progress - 0.5))), 3.0);
    var q: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var bl: vec2<f32> = step(vec2<f32>((1.0 - (2.0 * abs((gt_progress - 0.5))))), (q + 0.25));
    var tr: vec2<f32> = step(vec2<f32>((1.0 - (2.0 * abs((gt_progress - 0.5))))), (1.25 - q));
    var dist: f32 = length((1.0 - (((bl.x * bl.y) * tr.x) * tr.y)));
    return mix(select(getToColor(uv), getFromColor(uv), (gt_progress < 0.5)), gtu_bgcolor, step(s, dist));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_bgcolor = vec4<f32>(to_srgb(params.bgcolor.rgb), params.bgcolor.a);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view revolve_source =
    R"wgsl(// "Revolve_Left" from the gl-transitions collection, by bread (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Revolve
//@ about: By bread, from the gl-transitions collection.
//@ param center_x: float = 0.46 [0, 1] "Center X"
//@ param center_y: float = 0.52 [0, 1] "Center Y"
//@ param direction: float = -1 [-1, 1] "Direction"
//@ param max_rotation: float = 1.95 [0, 6] "Max rotation"
//@ param peak_zoom: float = 2.22 [0, 7] "Peak zoom"
//@ param swirl: float = 2.85 [0, 9] "Swirl"
//@ param barrel: float = 0.38 [0, 1] "Barrel"
//@ param motion_blur: float = 1 [0, 1] "Motion blur"
//@ param switch_start: float = 0.3 [0, 1] "Switch start"
//@ param switch_end: float = 0.5 [0, 1] "Switch end"
//@ param shadow: float = 0.16 [0, 1] "Shadow"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_center: vec2<f32>;
var<private> gtu_direction: f32;
var<private> gtu_maxRotation: f32;
var<private> gtu_peakZoom: f32;
var<private> gtu_swirl: f32;
var<private> gtu_barrel: f32;
var<private> gtu_motionBlur: f32;
var<private> gtu_switchStart: f32;
var<private> gtu_switchEnd: f32;
var<private> gtu_shadow: f32;

fn sat(x: f32) -> f32 {
    return clamp(x, 0.0, 1.0);
}
fn ease(x_in: f32) -> f32 {
    var x: f32 = x_in;
    x = sat(x);
    return ((x * x) * (3.0 - (2.0 * x)));
}
fn revolveEnvelope(t: f32) -> f32 {
    var rise: f32 = ease(((t - 0.10) / 0.33));
    var fall: f32 = (1.0 - ease(((t - 0.43) / 0.29)));
    return (rise * fall);
}
fn rotate2(p: vec2<f32>, a: f32) -> vec2<f32> {
    var s: f32 = sin(a);
    var c: f32 = cos(a);
    return vec2<f32>(((c * p.x) - (s * p.y)), ((s * p.x) + (c * p.y)));
}
fn warpUv(uv: vec2<f32>, t: f32) -> vec2<f32> {
    var e: f32 = revolveEnvelope(t);
    var p: vec2<f32> = (uv - gtu_center);
    p.x *= gt_ratio;
    var r: f32 = length(p);
    var edgeSpin: f32 = (gtu_maxRotation * e);
    var coreSpin: f32 = ((gtu_swirl * e) * pow((1.0 - sat((r / 0.96))), 1.55));
    var visibleAngle: f32 = (gtu_direction * (edgeSpin + coreSpin));
    p = rotate2(p, -visibleAngle);
    var sc: f32 = (1.0 + ((gtu_peakZoom - 1.0) * pow(e, 0.85)));
    p /= sc;
    var rr: f32 = length(p);
    p *= (1.0 + ((((gtu_barrel * e) * rr) * rr) * 2.8));
    p.x /= gt_ratio;
    return clamp((p + gtu_center), vec2<f32>(0.001), vec2<f32>(0.999));
}
fn sampleRevolve(uv: vec2<f32>, t: f32) -> vec4<f32> {
    var p: vec2<f32> = warpUv(uv, t);
    var reveal: f32 = smoothstep(gtu_switchStart, gtu_switchEnd, t);
    return mix(getFromColor(p), getToColor(p), reveal);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress <= 0.0)) {
        return getFromColor(uv);
    }
    if ((gt_progress >= 1.0)) {
        return getToColor(uv);
    }
    var e: f32 = revolveEnvelope(gt_progress);
    var span: f32 = ((0.060 * gtu_motionBlur) * e);
    var color: vec4<f32> = vec4<f32>(0.0);
    var total: f32 = 0.0;
    for (var i: i32 = -8; (i <= 8); i++) {
        var x: f32 = (f32(i) / 8.0);
        var w: f32 = (1.0 - abs(x));
        w = ((w * w) + 0.01);
        var t: f32 = sat((gt_progress + (x * span)));
        color += (sampleRevolve(uv, t) * w);
        total += w;
    }
    color /= total;
    var q: vec2<f32> = (uv - vec2<f32>(0.5));
    q.x *= gt_ratio;
    var vignette: f32 = (1.0 - ((gtu_shadow * e) * smoothstep(0.35, 0.95, length(q))));
    { let gt_tmp1 = (color.rgb * vignette); color.r = gt_tmp1.x; color.g = gt_tmp1.y; color.b = gt_tmp1.z; }
    return color;
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    gtu_direction = params.direction;
    gtu_maxRotation = params.max_rotation;
    gtu_peakZoom = params.peak_zoom;
    gtu_swirl = params.swirl;
    gtu_barrel = params.barrel;
    gtu_motionBlur = params.motion_blur;
    gtu_switchStart = params.switch_start;
    gtu_switchEnd = params.switch_end;
    gtu_shadow = params.shadow;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view ripple_source =
    R"wgsl(// "ripple" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Ripple
//@ about: By gre, from the gl-transitions collection.
//@ param amplitude: float = 100 [0, 200] "Amplitude"
//@ param speed: float = 50 [0, 100] "Speed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_amplitude: f32;
var<private> gtu_speed: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var dir: vec2<f32> = (uv - vec2<f32>(0.5));
    var dist: f32 = length(dir);
    var offset: vec2<f32> = (((dir * (sin((((gt_progress * dist) * gtu_amplitude) - (gt_progress * gtu_speed))) + 0.5)) / 30.0) * gt_progress);
    return mix(getFromColor((uv + offset)), getToColor(uv), smoothstep(0.2, 1.0, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_amplitude = params.amplitude;
    gtu_speed = params.speed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rolls_source =
    R"wgsl(// "Rolls" from the gl-transitions collection, by Mark Craig (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rolls
//@ about: By Mark Craig, from the gl-transitions collection.
//@ param style: int = 0 [0, 3] "Style"
//@ param rot_down: bool = false "Roll down"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_type: i32;
var<private> gtu_RotDown: bool;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var theta: f32;
    var c1: f32;
    var s1: f32;
    var iResolution: vec2<f32> = vec2<f32>(gt_ratio, 1.0);
    var uvi: vec2<f32>;
    if ((gtu_type == 0)) {
        theta = (((select(-3.14159265358979323846, 3.14159265358979323846, gtu_RotDown)) / 2.0) * gt_progress);
        uvi.x = (1.0 - uv.x);
        uvi.y = uv.y;
    } else if ((gtu_type == 1)) {
        theta = (((select(-3.14159265358979323846, 3.14159265358979323846, gtu_RotDown)) / 2.0) * gt_progress);
        uvi = uv;
    } else if ((gtu_type == 2)) {
        theta = (((select(3.14159265358979323846, -3.14159265358979323846, gtu_RotDown)) / 2.0) * gt_progress);
        uvi.x = uv.x;
        uvi.y = (1.0 - uv.y);
    } else if ((gtu_type == 3)) {
        theta = (((select(3.14159265358979323846, -3.14159265358979323846, gtu_RotDown)) / 2.0) * gt_progress);
        uvi = (1.0 - uv);
    }
    c1 = cos(theta);
    s1 = sin(theta);
    var uv2: vec2<f32>;
    uv2.x = (((uvi.x * iResolution.x) * c1) - ((uvi.y * iResolution.y) * s1));
    uv2.y = (((uvi.x * iResolution.x) * s1) + ((uvi.y * iResolution.y) * c1));
    if (((((uv2.x >= 0.0) && (uv2.x <= iResolution.x)) && (uv2.y >= 0.0)) && (uv2.y <= iResolution.y))) {
        uv2 /= iResolution;
        if ((gtu_type == 0)) {
            uv2.x = (1.0 - uv2.x);
        } else if ((gtu_type == 2)) {
            uv2.y = (1.0 - uv2.y);
        } else if ((gtu_type == 3)) {
            uv2 = (1.0 - uv2);
        }
        return (getFromColor(uv2));
    }
    return (getToColor(uv));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_type = params.style;
    gtu_RotDown = params.rot_down;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rotate_source =
    R"wgsl(// "rotateTransition" from the gl-transitions collection, by haiyoucuv (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rotate
//@ about: By haiyoucuv, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn rotate2D(uv: vec2<f32>, angle: f32) -> vec2<f32> {
    return (uv * mat2x2<f32>(cos(angle), -(sin(angle)), sin(angle), cos(angle)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = fract((rotate2D((uv - 0.5), ((gt_progress * 3.1415926) * 2.0)) + 0.5));
    return mix(getFromColor(p), getToColor(p), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rotate_scale_fade_source =
    R"wgsl(// "rotate_scale_fade" from the gl-transitions collection, by Fernando Kuteken (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rotate, scale and fade
//@ about: By Fernando Kuteken, from the gl-transitions collection.
//@ param center_x: float = 0.5 [0, 1] "Center X"
//@ param center_y: float = 0.5 [0, 1] "Center Y"
//@ param rotations: float = 1 [0, 2] "Rotations"
//@ param scale: float = 8 [0, 20] "Scale"
//@ param back_color: color = #262626 "Back color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_center: vec2<f32>;
var<private> gtu_rotations: f32;
var<private> gtu_scale: f32;
var<private> gtu_backColor: vec4<f32>;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var difference: vec2<f32> = (uv - gtu_center);
    var dir: vec2<f32> = normalize(difference);
    var dist: f32 = length(difference);
    var angle: f32 = (((2.0 * 3.14159265359) * gtu_rotations) * gt_progress);
    var c: f32 = cos(angle);
    var s: f32 = sin(angle);
    var currentScale: f32 = mix(gtu_scale, 1.0, (2.0 * abs((gt_progress - 0.5))));
    var rotatedDir: vec2<f32> = vec2<f32>(((dir.x * c) - (dir.y * s)), ((dir.x * s) + (dir.y * c)));
    var rotatedUv: vec2<f32> = (gtu_center + ((rotatedDir * dist) / currentScale));
    if (((((rotatedUv.x < 0.0) || (rotatedUv.x > 1.0)) || (rotatedUv.y < 0.0)) || (rotatedUv.y > 1.0))) {
        return gtu_backColor;
    }
    return mix(getFromColor(rotatedUv), getToColor(rotatedUv), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    gtu_rotations = params.rotations;
    gtu_scale = params.scale;
    gtu_backColor = vec4<f32>(to_srgb(params.back_color.rgb), params.back_color.a);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view rotate_scale_vanish_source =
    R"wgsl(// "RotateScaleVanish" from the gl-transitions collection, by Mark Craig (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Rotate, scale and vanish
//@ about: By Mark Craig, from the gl-transitions collection.
//@ param fade_in_second: bool = true "Fade in second"
//@ param reverse_effect: bool = false "Other way"
//@ param reverse_rotation: bool = false "Reverse rotation"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_FadeInSecond: bool;
var<private> gtu_ReverseEffect: bool;
var<private> gtu_ReverseRotation: bool;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var iResolution: vec2<f32> = vec2<f32>(gt_ratio, 1.0);
    var t: f32 = select(gt_progress, (1.0 - gt_progress), gtu_ReverseEffect);
    var theta: f32 = select((-6.283185307179586476925286766559 * t), (6.283185307179586476925286766559 * t), gtu_ReverseRotation);
    var c1: f32 = cos(theta);
    var s1: f32 = sin(theta);
    var rad: f32 = max(0.00001, (1.0 - t));
    var xc1: f32 = ((uv.x - 0.5) * iResolution.x);
    var yc1: f32 = ((uv.y - 0.5) * iResolution.y);
    var xc2: f32 = (((xc1 * c1) - (yc1 * s1)) / rad);
    var yc2: f32 = (((xc1 * s1) + (yc1 * c1)) / rad);
    var uv2: vec2<f32> = vec2<f32>((xc2 + (iResolution.x / 2.0)), (yc2 + (iResolution.y / 2.0)));
    var col3: vec4<f32>;
    var ColorTo: vec4<f32> = select(getToColor(uv), getFromColor(uv), gtu_ReverseEffect);
    if (((((uv2.x >= 0.0) && (uv2.x <= iResolution.x)) && (uv2.y >= 0.0)) && (uv2.y <= iResolution.y))) {
        uv2 /= iResolution;
        col3 = select(getFromColor(uv2), getToColor(uv2), gtu_ReverseEffect);
    } else {
        col3 = select(ColorTo, vec4<f32>(0.0, 0.0, 0.0, 1.0), gtu_FadeInSecond);
    }
    return (((1.0 - t) * col3) + (t * ColorTo));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_FadeInSecond = params.fade_in_second;
    gtu_ReverseEffect = params.reverse_effect;
    gtu_ReverseRotation = params.reverse_rotation;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view scale_in_source =
    R"wgsl(// "scale-in" from the gl-transitions collection, by haiyoucuv (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Scale in
//@ about: By haiyoucuv, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn scale(uv_in: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    uv = (0.5 + ((uv - 0.5) * gt_progress));
    return getToColor(uv);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(uv), scale(uv), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view x_axis_translation_source =
    R"wgsl(// "x_axis_translation" from the gl-transitions collection, by lizhongjian (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Sideways shift
//@ about: By lizhongjian, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var newUV: vec2<f32> = uv;
    newUV.x -= gt_progress;
    if ((uv.x >= gt_progress)) {
        return getFromColor(newUV);
    }
    return mix(getFromColor(uv), getToColor(uv), gt_progress);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view simple_flip_source =
    R"wgsl(// "SimpleFlip" from the gl-transitions collection, by nwoeanhinnogaehr (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Simple flip
//@ about: By nwoeanhinnogaehr, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv_in: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    var q: vec2<f32> = uv;
    uv.x = ((((uv.x - 0.5) / abs((gt_progress - 0.5))) * 0.5) + 0.5);
    var a: vec4<f32> = getFromColor(uv);
    var b: vec4<f32> = getToColor(uv);
    return vec4<f32>(((mix(a, b, step(0.5, gt_progress))).rgb * step(abs((q.x - 0.5)), abs((gt_progress - 0.5)))), 1.0);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view simple_zoom_source =
    R"wgsl(// "SimpleZoom" from the gl-transitions collection, by 0gust1 (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Simple zoom
//@ about: By 0gust1, from the gl-transitions collection.
//@ param zoom_quickness: float = 0.8 [0, 1] "Zoom quickness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_zoom_quickness: f32;

var<private> nQuick: f32;
fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    return (0.5 + ((uv - 0.5) * (1.0 - amount)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(zoom(uv, smoothstep(0.0, nQuick, gt_progress))), getToColor(uv), smoothstep((nQuick - 0.2), 1.0, gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_zoom_quickness = params.zoom_quickness;
    nQuick = clamp(gtu_zoom_quickness, 0.2, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view simple_zoom_out_source =
    R"wgsl(// "SimpleZoomOut" from the gl-transitions collection, by Tianshuo (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Simple zoom out
//@ about: By Tianshuo, from the gl-transitions collection.
//@ param zoom_quickness: float = 0.8 [0, 1] "Zoom quickness"
//@ param fade: bool = true "Fade"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_zoom_quickness: f32;
var<private> gtu_fade: bool;

var<private> nQuick: f32;
fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    return (0.5 + ((uv - 0.5) * (1.0 - amount)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    return mix(getFromColor(uv), getToColor(zoom(uv, (1.0 - smoothstep((1.0 - nQuick), 1.0, gt_progress)))), select((select(1.0, 0.0, (gt_progress < (1.0 - nQuick)))), smoothstep((1.0 - nQuick), 1.0, gt_progress), gtu_fade));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_zoom_quickness = params.zoom_quickness;
    gtu_fade = params.fade;
    nQuick = clamp(gtu_zoom_quickness, 0.2, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view slides_source =
    R"wgsl(// "Slides" from the gl-transitions collection, by Mark Craig (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Slides
//@ about: By Mark Craig, from the gl-transitions collection.
//@ param style: int = 0 [0, 8] "Style"
//@ param slide_in: bool = false "Slide in"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_type: i32;
var<private> gtu_In: bool;

fn gt_transition(uv_in: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    var uv0: vec2<f32> = uv;
    var rad: f32 = select((1.0 - gt_progress), gt_progress, gtu_In);
    var xc1: f32;
    var yc1: f32;
    if ((gtu_type == 0)) {
        xc1 = (0.5 - (rad / 2.0));
        yc1 = 0.0;
    } else if ((gtu_type == 1)) {
        xc1 = (1.0 - rad);
        yc1 = (0.5 - (rad / 2.0));
    } else if ((gtu_type == 2)) {
        xc1 = (0.5 - (rad / 2.0));
        yc1 = (1.0 - rad);
    } else if ((gtu_type == 3)) {
        xc1 = 0.0;
        yc1 = (0.5 - (rad / 2.0));
    } else if ((gtu_type == 4)) {
        xc1 = (1.0 - rad);
        yc1 = 0.0;
    } else if ((gtu_type == 5)) {
        xc1 = (1.0 - rad);
        yc1 = (1.0 - rad);
    } else if ((gtu_type == 6)) {
        xc1 = 0.0;
        yc1 = (1.0 - rad);
    } else if ((gtu_type == 7)) {
        xc1 = 0.0;
        yc1 = 0.0;
    } else if ((gtu_type == 8)) {
        xc1 = (0.5 - (rad / 2.0));
        yc1 = (0.5 - (rad / 2.0));
    }
    uv.y = (1.0 - uv.y);
    var uv2: vec2<f32>;
    if (((((uv.x >= xc1) && (uv.x <= (xc1 + rad))) && (uv.y >= yc1)) && (uv.y <= (yc1 + rad)))) {
        uv2 = vec2<f32>(((uv.x - xc1) / rad), (1.0 - ((uv.y - yc1) / rad)));
        return (select(getFromColor(uv2), getToColor(uv2), gtu_In));
    }
    return (select(getToColor(uv0), getFromColor(uv0), gtu_In));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_type = params.style;
    gtu_In = params.slide_in;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_in_out_horizontal_source =
    R"wgsl(// "splitSlideInOutHorizontal" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide in and out, horizontal
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = ((select(-1.0, 1.0, (uv.y > 0.5))) * (select(1.0, -1.0, gtu_reverse)));
    var fromP: vec2<f32> = vec2<f32>((uv.x + (gt_progress * modifier)), uv.y);
    var toP: vec2<f32> = vec2<f32>(((uv.x + (gt_progress * modifier)) - modifier), uv.y);
    return select(getToColor(toP), getFromColor(fromP), inBounds(fromP));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_in_out_vertical_source =
    R"wgsl(// "splitSlideInOutVertical" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide in and out, vertical
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = ((select(-1.0, 1.0, (uv.x > 0.5))) * (select(1.0, -1.0, gtu_reverse)));
    var fromP: vec2<f32> = vec2<f32>(uv.x, (uv.y + (gt_progress * modifier)));
    var toP: vec2<f32> = vec2<f32>(uv.x, ((uv.y + (gt_progress * modifier)) - modifier));
    return select(getToColor(toP), getFromColor(fromP), inBounds(fromP));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_in_horizontal_source =
    R"wgsl(// "splitSlideInHorizontal" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide in, horizontal
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = select(1.0, -1.0, gtu_reverse);
    var toP: vec2<f32> = select(vec2<f32>(((uv.x + (gt_progress * modifier)) - modifier), uv.y), vec2<f32>(((uv.x - (gt_progress * modifier)) + modifier), uv.y), (uv.y > 0.5));
    var fromP: vec2<f32> = uv;
    return select(getFromColor(fromP), getToColor(toP), inBounds(toP));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_in_vertical_source =
    R"wgsl(// "splitSlideInVertical" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide in, vertical
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = select(1.0, -1.0, gtu_reverse);
    var p: vec2<f32> = select(vec2<f32>(uv.x, ((uv.y + (gt_progress * modifier)) - modifier)), vec2<f32>(uv.x, ((uv.y - (gt_progress * modifier)) + modifier)), (uv.x > 0.5));
    return select(getFromColor(uv), getToColor(p), inBounds(p));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_out_horizontal_source =
    R"wgsl(// "splitSlideOutHorizontal" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide out, horizontal
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = ((select(-1.0, 1.0, (uv.y > 0.5))) * (select(1.0, -1.0, gtu_reverse)));
    var p: vec2<f32> = vec2<f32>((uv.x + (gt_progress * modifier)), uv.y);
    return select(getToColor(uv), getFromColor(p), inBounds(p));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view split_slide_out_vertical_source =
    R"wgsl(// "splitSlideOutVertical" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Split slide out, vertical
//@ about: By OllyOllyOlly, from the gl-transitions collection.
//@ param reverse: bool = false "Reverse"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reverse: bool;

const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var modifier: f32 = ((select(-1.0, 1.0, (uv.x > 0.5))) * (select(1.0, -1.0, gtu_reverse)));
    var p: vec2<f32> = vec2<f32>(uv.x, (uv.y + (gt_progress * modifier)));
    return select(getToColor(uv), getFromColor(p), inBounds(p));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reverse = params.reverse;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view squares_wire_source =
    R"wgsl(// "squareswire" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Squares wire
//@ about: By gre, from the gl-transitions collection.
//@ param squares_x: int = 10 [0, 20] "Squares X"
//@ param squares_y: int = 10 [0, 20] "Squares Y"
//@ param direction_x: float = 1 [-1, 1] "Direction X"
//@ param direction_y: float = -0.5 [-1, 1] "Direction Y"
//@ param smoothness: float = 1.6 [0, 4] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_squares: vec2<i32>;
var<private> gtu_direction: vec2<f32>;
var<private> gtu_smoothness: f32;

const center: vec2<f32> = vec2<f32>(0.5, 0.5);
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var v: vec2<f32> = normalize(gtu_direction);
    v /= (abs(v.x) + abs(v.y));
    var d: f32 = ((v.x * center.x) + (v.y * center.y));
    var offset: f32 = gtu_smoothness;
    var pr: f32 = smoothstep(-offset, 0.0, (((v.x * p.x) + (v.y * p.y)) - ((d - 0.5) + (gt_progress * (1.0 + offset)))));
    var squarep: vec2<f32> = fract((p * vec2<f32>(gtu_squares)));
    var squaremin: vec2<f32> = vec2<f32>((pr / 2.0));
    var squaremax: vec2<f32> = vec2<f32>((1.0 - (pr / 2.0)));
    var a: f32 = (((((1.0 - step(gt_progress, 0.0)) * step(squaremin.x, squarep.x)) * step(squaremin.y, squarep.y)) * step(squarep.x, squaremax.x)) * step(squarep.y, squaremax.y));
    return mix(getFromColor(p), getToColor(p), a);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_squares = vec2<i32>(params.squares_x, params.squares_y);
    gtu_direction = vec2<f32>(params.direction_x, params.direction_y);
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view squeeze_source =
    R"wgsl(// "squeeze" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Squeeze
//@ about: By gre, from the gl-transitions collection.
//@ param color_separation: float = 0.04 [0, 1] "Color separation"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_colorSeparation: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var y: f32 = (0.5 + ((uv.y - 0.5) / (1.0 - gt_progress)));
    if (((y < 0.0) || (y > 1.0))) {
        return getToColor(uv);
    } else {
        var fp: vec2<f32> = vec2<f32>(uv.x, y);
        var off: vec2<f32> = (gt_progress * vec2<f32>(0.0, gtu_colorSeparation));
        var c: vec4<f32> = getFromColor(fp);
        var cn: vec4<f32> = getFromColor((fp - off));
        var cp: vec4<f32> = getFromColor((fp + off));
        return vec4<f32>(cn.r, c.g, cp.b, c.a);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_colorSeparation = params.color_separation;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view star_wipe_source =
    R"wgsl(// "StarWipe" from the gl-transitions collection, by Ben Lucas (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Star wipe
//@ about: By Ben Lucas, from the gl-transitions collection.
//@ param border_thickness: float = 0.01 [0, 1] "Border thickness"
//@ param star_rotation: float = 0.75 [0, 1] "Star rotation"
//@ param border_color: color = #ffffff "Border color"
//@ param star_center_x: float = 0.5 [0, 1] "Star center X"
//@ param star_center_y: float = 0.5 [0, 1] "Star center Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_border_thickness: f32;
var<private> gtu_star_rotation: f32;
var<private> gtu_border_color: vec4<f32>;
var<private> gtu_star_center: vec2<f32>;

fn rotate(v: vec2<f32>, theta: f32) -> vec2<f32> {
    var cosTheta: f32 = cos(theta);
    var sinTheta: f32 = sin(theta);
    return vec2<f32>(((cosTheta * v.x) - (sinTheta * v.y)), ((sinTheta * v.x) + (cosTheta * v.y)));
}
fn inStar(uv: vec2<f32>, center: vec2<f32>, radius: f32) -> bool {
    var uv_centered: vec2<f32> = (uv - center);
    uv_centered = rotate(uv_centered, (gtu_star_rotation * 1.2566370614359172));
    var theta: f32 = (atan2(uv_centered.y, uv_centered.x) + 3.141592653589793);
    var uv_rotated: vec2<f32> = rotate(uv_centered, (-1.2566370614359172 * (floor((theta / 1.2566370614359172)) + 0.5)));
    var slope: f32 = 0.3;
    if ((uv_rotated.y > 0.0)) {
        return ((radius + (uv_rotated.x * slope)) > uv_rotated.y);
    } else {
        return ((-radius - (uv_rotated.x * slope)) < uv_rotated.y);
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var progressScaled: f32 = ((((2.0 * gtu_border_thickness) + 1.0) * gt_progress) - gtu_border_thickness);
    if (inStar(uv, gtu_star_center, progressScaled)) {
        return getToColor(uv);
    } else if (inStar(uv, gtu_star_center, (progressScaled + gtu_border_thickness))) {
        return gtu_border_color;
    } else {
        return getFromColor(uv);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_border_thickness = params.border_thickness;
    gtu_star_rotation = params.star_rotation;
    gtu_border_color = vec4<f32>(to_srgb(params.border_color.rgb), params.border_color.a);
    gtu_star_center = vec2<f32>(params.star_center_x, params.star_center_y);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view static_fade_source =
    R"wgsl(// "StaticFade" from the gl-transitions collection, by Ben Lucas (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Static fade
//@ about: By Ben Lucas, from the gl-transitions collection.
//@ param n_noise_pixels: float = 200 [0, 400] "Noise pixels"
//@ param static_luminosity: float = 0.8 [0, 1] "Static luminosity"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_n_noise_pixels: f32;
var<private> gtu_static_luminosity: f32;

fn rnd(st: vec2<f32>) -> f32 {
    return fract((sin(dot(st.xy, vec2<f32>(10.5302340293, 70.23492931))) * 12345.5453123));
}
fn staticNoise(st: vec2<f32>, offset: f32, luminosity: f32) -> vec4<f32> {
    var staticR: f32 = (luminosity * rnd((st * vec2<f32>((offset * 2.0), (offset * 3.0)))));
    var staticG: f32 = (luminosity * rnd((st * vec2<f32>((offset * 3.0), (offset * 5.0)))));
    var staticB: f32 = (luminosity * rnd((st * vec2<f32>((offset * 5.0), (offset * 7.0)))));
    return vec4<f32>(staticR, staticG, staticB, 1.0);
}
fn staticIntensity(t: f32) -> f32 {
    var transitionProgress: f32 = abs((2.0 * (t - 0.5)));
    var transformedThreshold: f32 = ((1.2 * (1.0 - transitionProgress)) - 0.1);
    return min(1.0, transformedThreshold);
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var baseMix: f32 = step(0.5, gt_progress);
    var transitionMix: vec4<f32> = mix(getFromColor(uv), getToColor(uv), baseMix);
    var uvStatic: vec2<f32> = (floor((uv * gtu_n_noise_pixels)) / gtu_n_noise_pixels);
    var staticColor: vec4<f32> = staticNoise(uvStatic, gt_progress, gtu_static_luminosity);
    var staticThresh: f32 = staticIntensity(gt_progress);
    var staticMix: f32 = step(rnd(uvStatic), staticThresh);
    return mix(transitionMix, staticColor, staticMix);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_n_noise_pixels = params.n_noise_pixels;
    gtu_static_luminosity = params.static_luminosity;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view static_wipe_source =
    R"wgsl(// "static_wipe" from the gl-transitions collection, by Ben Lucas (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Static wipe
//@ about: By Ben Lucas, from the gl-transitions collection.
//@ param top_to_bottom: bool = true "Top to bottom"
//@ param max_static_span: float = 0.5 [0, 1] "Max static span"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_u_transitionUpToDown: bool;
var<private> gtu_u_max_static_span: f32;

fn rnd(st: vec2<f32>) -> f32 {
    return fract((sin(dot(st.xy, vec2<f32>(10, 70))) * 12345.5453123));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var span: f32 = (gtu_u_max_static_span * pow(sin((3.14159265359 * gt_progress)), 0.5));
    var transitionEdge: f32 = select(uv.y, (1.0 - uv.y), gtu_u_transitionUpToDown);
    var mixRatio: f32 = (1.0 - step(gt_progress, transitionEdge));
    var transitionMix: vec4<f32> = mix(getFromColor(uv), getToColor(uv), mixRatio);
    var noiseEnvelope: f32 = (smoothstep((gt_progress - span), gt_progress, transitionEdge) * (1.0 - smoothstep(gt_progress, (gt_progress + span), transitionEdge)));
    var noise: vec4<f32> = vec4<f32>(vec3<f32>(rnd((uv * (1.0 + gt_progress)))), 1.0);
    return mix(transitionMix, noise, noiseEnvelope);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_u_transitionUpToDown = params.top_to_bottom;
    gtu_u_max_static_span = params.max_static_span;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view stereo_viewer_source =
    R"wgsl(// "StereoViewer" from the gl-transitions collection, by Ted Schundler (licence: BSD 2 Clause).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Stereo viewer
//@ about: By Ted Schundler, from the gl-transitions collection.
//@ param zoom: float = 0.88 [0, 1] "Zoom"
//@ param corner_radius: float = 0.22 [0, 1] "Corner radius"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_zoom: f32;
var<private> gtu_corner_radius: f32;

const black: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
const c00: vec2<f32> = vec2<f32>(0.0, 0.0);
const c01: vec2<f32> = vec2<f32>(0.0, 1.0);
const c11: vec2<f32> = vec2<f32>(1.0, 1.0);
const c10: vec2<f32> = vec2<f32>(1.0, 0.0);
fn in_corner(p_in: vec2<f32>, corner: vec2<f32>, radius: vec2<f32>) -> bool {
    var p: vec2<f32> = p_in;
    var axis: vec2<f32> = ((c11 - corner) - corner);
    p = (p - (corner + (axis * radius)));
    p *= (axis / radius);
    return ((((p.x > 0.0) && (p.y > -1.0)) || ((p.y > 0.0) && (p.x > -1.0))) || (dot(p, p) < 1.0));
}
fn test_rounded_mask(p: vec2<f32>, corner_size: vec2<f32>) -> bool {
    return (((in_corner(p, c00, corner_size) && in_corner(p, c01, corner_size)) && in_corner(p, c10, corner_size)) && in_corner(p, c11, corner_size));
}
fn screen(a: vec4<f32>, b: vec4<f32>) -> vec4<f32> {
    return (1.0 - ((1.0 - a) * (1.0 - b)));
}
fn unscreen(c: vec4<f32>) -> vec4<f32> {
    return (1.0 - sqrt((1.0 - c)));
}
fn sample_with_corners_from(p_in: vec2<f32>, corner_size: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    p = (((p - 0.5) / gtu_zoom) + 0.5);
    if (!(test_rounded_mask(p, corner_size))) {
        return black;
    }
    return unscreen(getFromColor(p));
}
fn sample_with_corners_to(p_in: vec2<f32>, corner_size: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    p = (((p - 0.5) / gtu_zoom) + 0.5);
    if (!(test_rounded_mask(p, corner_size))) {
        return black;
    }
    return unscreen(getToColor(p));
}
fn simple_sample_with_corners_from(p_in: vec2<f32>, corner_size: vec2<f32>, zoom_amt: f32) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    p = (((p - 0.5) / ((1.0 - zoom_amt) + (gtu_zoom * zoom_amt))) + 0.5);
    if (!(test_rounded_mask(p, corner_size))) {
        return black;
    }
    return getFromColor(p);
}
fn simple_sample_with_corners_to(p_in: vec2<f32>, corner_size: vec2<f32>, zoom_amt: f32) -> vec4<f32> {
    var p: vec2<f32> = p_in;
    p = (((p - 0.5) / ((1.0 - zoom_amt) + (gtu_zoom * zoom_amt))) + 0.5);
    if (!(test_rounded_mask(p, corner_size))) {
        return black;
    }
    return getToColor(p);
}
fn rotate2d(angle: f32, ratio: f32) -> mat3x3<f32> {
    var s: f32 = sin(angle);
    var c: f32 = cos(angle);
    return mat3x3<f32>(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0);
}
fn translate2d(x: f32, y: f32) -> mat3x3<f32> {
    return mat3x3<f32>(1.0, 0.0, 0, 0.0, 1.0, 0, -x, -y, 1.0);
}
fn scale2d(x: f32, y: f32) -> mat3x3<f32> {
    return mat3x3<f32>(x, 0.0, 0, 0.0, y, 0, 0, 0, 1.0);
}
fn get_cross_rotated(p3: vec3<f32>, angle_in: f32, corner_size: vec2<f32>, ratio: f32) -> vec4<f32> {
    var angle: f32 = angle_in;
    angle = (angle * angle);
    angle /= 2.4;
    var center_and_scale: mat3x3<f32> = (translate2d(-0.5, -0.5) * scale2d(1.0, ratio));
    var unscale_and_uncenter: mat3x3<f32> = (scale2d(1.0, (1.0 / ratio)) * translate2d(0.5, 0.5));
    var slide_left: mat3x3<f32> = translate2d(-2.0, 0.0);
    var slide_right: mat3x3<f32> = translate2d(2.0, 0.0);
    var rotate: mat3x3<f32> = rotate2d(angle, ratio);
    var op_a: mat3x3<f32> = ((((center_and_scale * slide_right) * rotate) * slide_left) * unscale_and_uncenter);
    var op_b: mat3x3<f32> = ((((center_and_scale * slide_left) * rotate) * slide_right) * unscale_and_uncenter);
    var a: vec4<f32> = sample_with_corners_from((op_a * p3).xy, corner_size);
    var b: vec4<f32> = sample_with_corners_from((op_b * p3).xy, corner_size);
    return screen(a, b);
}
fn get_cross_masked(p3: vec3<f32>, angle_in: f32, corner_size: vec2<f32>, ratio: f32) -> vec4<f32> {
    var angle: f32 = angle_in;
    angle = (1.0 - angle);
    angle = (angle * angle);
    angle /= 2.4;
    var img: vec4<f32>;
    var center_and_scale: mat3x3<f32> = (translate2d(-0.5, -0.5) * scale2d(1.0, ratio));
    var unscale_and_uncenter: mat3x3<f32> = (scale2d((1.0 / gtu_zoom), (1.0 / (gtu_zoom * ratio))) * translate2d(0.5, 0.5));
    var slide_left: mat3x3<f32> = translate2d(-2.0, 0.0);
    var slide_right: mat3x3<f32> = translate2d(2.0, 0.0);
    var rotate: mat3x3<f32> = rotate2d(angle, ratio);
    var op_a: mat3x3<f32> = ((((center_and_scale * slide_right) * rotate) * slide_left) * unscale_and_uncenter);
    var op_b: mat3x3<f32> = ((((center_and_scale * slide_left) * rotate) * slide_right) * unscale_and_uncenter);
    var mask_a: bool = test_rounded_mask((op_a * p3).xy, corner_size);
    var mask_b: bool = test_rounded_mask((op_b * p3).xy, corner_size);
    if ((mask_a || mask_b)) {
        img = sample_with_corners_to(p3.xy, corner_size);
        return screen(select(black, img, mask_a), select(black, img, mask_b));
    } else {
        return black;
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var a: f32;
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var p3: vec3<f32> = vec3<f32>(p.xy, 1.0);
    var corner_size: vec2<f32> = vec2<f32>((gtu_corner_radius / gt_ratio), gtu_corner_radius);
    if ((gt_progress <= 0.0)) {
        return getFromColor(p);
    } else if ((gt_progress < 0.1)) {
        a = (gt_progress / 0.1);
        return simple_sample_with_corners_from(p, (corner_size * a), a);
    } else if ((gt_progress < 0.48)) {
        a = ((gt_progress - 0.1) / 0.38);
        return get_cross_rotated(p3, a, corner_size, gt_ratio);
    } else if ((gt_progress < 0.9)) {
        return get_cross_masked(p3, ((gt_progress - 0.52) / 0.38), corner_size, gt_ratio);
    } else if ((gt_progress < 1.0)) {
        a = ((1.0 - gt_progress) / 0.1);
        return simple_sample_with_corners_to(p, (corner_size * a), a);
    } else {
        return getToColor(p);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_zoom = params.zoom;
    gtu_corner_radius = params.corner_radius;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view swap_source =
    R"wgsl(// "swap" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Swap
//@ about: By gre, from the gl-transitions collection.
//@ param reflection: float = 0.4 [0, 1] "Reflection"
//@ param perspective: float = 0.2 [0, 1] "Perspective"
//@ param depth: float = 3 [0, 6] "Depth"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_reflection: f32;
var<private> gtu_perspective: f32;
var<private> gtu_depth: f32;

const black: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn project(p: vec2<f32>) -> vec2<f32> {
    return ((p * vec2<f32>(1.0, -1.2)) + vec2<f32>(0.0, -0.02));
}
fn bgColor(p: vec2<f32>, pfr_in: vec2<f32>, pto_in: vec2<f32>) -> vec4<f32> {
    var pfr: vec2<f32> = pfr_in;
    var pto: vec2<f32> = pto_in;
    var c: vec4<f32> = black;
    pfr = project(pfr);
    if (inBounds(pfr)) {
        c += mix(black, getFromColor(pfr), (gtu_reflection * mix(1.0, 0.0, pfr.y)));
    }
    pto = project(pto);
    if (inBounds(pto)) {
        c += mix(black, getToColor(pto), (gtu_reflection * mix(1.0, 0.0, pto.y)));
    }
    return c;
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var pfr: vec2<f32>;
    var pto: vec2<f32> = vec2<f32>(-1.0);
    var size: f32 = mix(1.0, gtu_depth, gt_progress);
    var persp: f32 = (gtu_perspective * gt_progress);
    pfr = (((p + vec2<f32>(-0.0, -0.5)) * vec2<f32>((size / (1.0 - (gtu_perspective * gt_progress))), (size / (1.0 - ((size * persp) * p.x))))) + vec2<f32>(0.0, 0.5));
    size = mix(1.0, gtu_depth, (1.0 - gt_progress));
    persp = (gtu_perspective * (1.0 - gt_progress));
    pto = (((p + vec2<f32>(-1.0, -0.5)) * vec2<f32>((size / (1.0 - (gtu_perspective * (1.0 - gt_progress)))), (size / (1.0 - ((size * persp) * (0.5 - p.x)))))) + vec2<f32>(1.0, 0.5));
    if ((gt_progress < 0.5)) {
        if (inBounds(pfr)) {
            return getFromColor(pfr);
        }
        if (inBounds(pto)) {
            return getToColor(pto);
        }
    }
    if (inBounds(pto)) {
        return getToColor(pto);
    }
    if (inBounds(pfr)) {
        return getFromColor(pfr);
    }
    return bgColor(p, pfr, pto);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_reflection = params.reflection;
    gtu_perspective = params.perspective;
    gtu_depth = params.depth;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view swirl_source =
    R"wgsl(// "Swirl" from the gl-transitions collection, by Sergey Kosarevsky (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Swirl
//@ about: By Sergey Kosarevsky, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(UV_in: vec2<f32>) -> vec4<f32> {
    var UV: vec2<f32> = UV_in;
    var Radius: f32 = 1.0;
    var T: f32 = gt_progress;
    UV -= vec2<f32>(0.5, 0.5);
    var Dist: f32 = length(UV);
    if ((Dist < Radius)) {
        var Percent: f32 = ((Radius - Dist) / Radius);
        var A: f32 = select(mix(1.0, 0.0, ((T - 0.5) / 0.5)), mix(0.0, 1.0, (T / 0.5)), (T <= 0.5));
        var Theta: f32 = ((((Percent * Percent) * A) * 8.0) * 3.14159);
        var S: f32 = sin(Theta);
        var C: f32 = cos(Theta);
        UV = vec2<f32>(dot(UV, vec2<f32>(C, -S)), dot(UV, vec2<f32>(S, C)));
    }
    UV += vec2<f32>(0.5, 0.5);
    var C0: vec4<f32> = getFromColor(UV);
    var C1: vec4<f32> = getToColor(UV);
    return mix(C0, C1, T);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view tangent_motion_blur_source =
    R"wgsl(// "tangentMotionBlur" from the gl-transitions collection, by chenkai (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Tangent motion blur
//@ about: By chenkai, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn motionBlurFrom(_st: vec2<f32>, speed: vec2<f32>) -> vec4<f32> {
    var texCoord: vec2<f32> = (_st.xy / (vec2<f32>(1.0)).xy);
    var color: vec3<f32> = vec3<f32>(0.0);
    var total: f32 = 0.0;
    var offset: f32 = rand(_st);
    for (var t: f32 = 0.0; (t <= 20.0); t += 1.0) {
        var percent: f32 = ((t + offset) / 20.0);
        var weight: f32 = (4.0 * (percent - (percent * percent)));
        var newuv: vec2<f32> = (texCoord + (speed * percent));
        newuv = fract(newuv);
        color += ((getFromColor(newuv)).rgb * weight);
        total += weight;
    }
    return vec4<f32>((color / total), 1.0);
}
fn motionBlurTo(_st: vec2<f32>, speed: vec2<f32>) -> vec4<f32> {
    var texCoord: vec2<f32> = (_st.xy / (vec2<f32>(1.0)).xy);
    var color: vec3<f32> = vec3<f32>(0.0);
    var total: f32 = 0.0;
    var offset: f32 = rand(_st);
    for (var t: f32 = 0.0; (t <= 20.0); t += 1.0) {
        var percent: f32 = ((t + offset) / 20.0);
        var weight: f32 = (4.0 * (percent - (percent * percent)));
        var newuv: vec2<f32> = (texCoord + (speed * percent));
        newuv = fract(newuv);
        color += ((getToColor(newuv)).rgb * weight);
        total += weight;
    }
    return vec4<f32>((color / total), 1.0);
}
fn A(aA1: f32, aA2: f32) -> f32 {
    return ((1.0 - (3.0 * aA2)) + (3.0 * aA1));
}
fn B(aA1: f32, aA2: f32) -> f32 {
    return ((3.0 * aA2) - (6.0 * aA1));
}
fn C(aA1: f32) -> f32 {
    return (3.0 * aA1);
}
fn GetSlope(aT: f32, aA1: f32, aA2: f32) -> f32 {
    return (((((3.0 * A(aA1, aA2)) * aT) * aT) + ((2.0 * B(aA1, aA2)) * aT)) + C(aA1));
}
fn CalcBezier(aT: f32, aA1: f32, aA2: f32) -> f32 {
    return (((((A(aA1, aA2) * aT) + B(aA1, aA2)) * aT) + C(aA1)) * aT);
}
fn GetTForX(aX: f32, mX1: f32, mX2: f32) -> f32 {
    var aGuessT: f32 = aX;
    for (var i: i32 = 0; (i < 4); i += 1) {
        var currentSlope: f32 = GetSlope(aGuessT, mX1, mX2);
        if ((currentSlope == 0.0)) {
            return aGuessT;
        }
        var currentX: f32 = (CalcBezier(aGuessT, mX1, mX2) - aX);
        aGuessT -= (currentX / currentSlope);
    }
    return aGuessT;
}
fn KeySpline(aX: f32, mX1: f32, mY1: f32, mX2: f32, mY2: f32) -> f32 {
    if (((mX1 == mY1) && (mX2 == mY2))) {
        return aX;
    }
    return CalcBezier(GetTForX(aX, mX1, mX2), mY1, mY2);
}
fn normpdf(x: f32) -> f32 {
    var d: f32 = (x - 0.5);
    return exp(((-20.0 * d) * d));
}
fn rotateUv(uv_in: vec2<f32>, angle: f32, anchor: vec2<f32>, zDirection: f32) -> vec2<f32> {
    var uv: vec2<f32> = uv_in;
    uv = (uv - anchor);
    var s: f32 = sin(angle);
    var c: f32 = cos(angle);
    var m: mat2x2<f32> = mat2x2<f32>(c, -s, s, c);
    uv = (m * uv);
    uv += anchor;
    return uv;
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var myst: vec2<f32> = uv;
    var animationTime: f32 = gt_progress;
    var easingTime: f32 = KeySpline(animationTime, 0.68, 0.01, 0.17, 0.98);
    var blur: f32 = normpdf(easingTime);
    var r: f32 = 0.0;
    var rotation: f32 = ((180.0 / 180.0) * 3.14159);
    if ((easingTime <= 0.5)) {
        r = (rotation * easingTime);
    } else {
        r = (-rotation + (rotation * easingTime));
    }
    var mystCurrent: vec2<f32> = myst;
    mystCurrent.y *= (1.0 / gt_ratio);
    mystCurrent = rotateUv(mystCurrent, r, vec2<f32>(1.0, 0.0), -1.0);
    mystCurrent.y *= gt_ratio;
    var timeInterval: f32 = (0.0167 * 2.0);
    if ((easingTime <= 0.5)) {
        r = (rotation * (easingTime + timeInterval));
    } else {
        r = (-rotation + (rotation * (easingTime + timeInterval)));
    }
    var mystNext: vec2<f32> = myst;
    mystNext.y *= (1.0 / gt_ratio);
    mystNext = rotateUv(mystNext, r, vec2<f32>(1.0, 0.0), -1.0);
    mystNext.y *= gt_ratio;
    var speed: vec2<f32> = ((((mystNext - mystCurrent) / timeInterval) * blur) * 0.5);
    if ((easingTime <= 0.5)) {
        return motionBlurFrom(mystCurrent, speed);
    } else {
        return motionBlurTo(mystCurrent, speed);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view tiles_wave_source =
    R"wgsl(// "TilesWave" from the gl-transitions collection, by numb3r23 (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Tiles wave
//@ about: By numb3r23, from the gl-transitions collection.
//@ param tile_count_x: int = 8 [0, 16] "Tile count X"
//@ param tile_count_y: int = 8 [0, 16] "Tile count Y"
//@ param flip_x: bool = true "Flip X"
//@ param flip_y: bool = false "Flip Y"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_tileCount: vec2<i32>;
var<private> gtu_flipX: bool;
var<private> gtu_flipY: bool;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var tileSize: vec2<f32> = (1.0 / vec2<f32>(gtu_tileCount));
    var posInTile: vec2<f32> = fract((uv * vec2<f32>(gtu_tileCount)));
    var tileNum: vec2<f32> = floor((uv * vec2<f32>(gtu_tileCount)));
    var countTiles: f32 = f32((gtu_tileCount.x * gtu_tileCount.y));
    var offset: f32 = ((tileNum.y + (tileNum.x * f32(gtu_tileCount.y))) / countTiles);
    var timeOffset: f32 = clamp(((gt_progress - offset) * countTiles), 0.0, 0.5);
    var sinTime: f32 = (1.0 - abs(cos((fract(timeOffset) * 3.1415926))));
    var texC: vec2<f32> = posInTile;
    if ((sinTime <= 0.5)) {
        if (gtu_flipX) {
            if (((texC.x < sinTime) || (texC.x > (1.0 - sinTime)))) {
                return getFromColor(uv);
            }
            texC.x = select(((((texC.x - 0.5) * 0.5) / (0.5 - sinTime)) + 0.5), (((texC.x - sinTime) * 0.5) / (0.5 - sinTime)), (texC.x < 0.5));
        }
        if (gtu_flipY) {
            if (((texC.y < sinTime) || (texC.y > (1.0 - sinTime)))) {
                return getFromColor(uv);
            }
            texC.y = select(((((texC.y - 0.5) * 0.5) / (0.5 - sinTime)) + 0.5), (((texC.y - sinTime) * 0.5) / (0.5 - sinTime)), (texC.y < 0.5));
        }
        var globalUV: vec2<f32> = ((tileNum * tileSize) + (texC * tileSize));
        return getFromColor(globalUV);
    } else {
        if (gtu_flipX) {
            if (((texC.x > sinTime) || (texC.x < (1.0 - sinTime)))) {
                return getToColor(uv);
            }
            texC.x = select(((((texC.x - 0.5) * 0.5) / (0.5 - sinTime)) + 0.5), (((texC.x - sinTime) * 0.5) / (0.5 - sinTime)), (texC.x < 0.5));
            texC.x = (1.0 - texC.x);
        }
        if (gtu_flipY) {
            if (((texC.y > sinTime) || (texC.y < (1.0 - sinTime)))) {
                return getToColor(uv);
            }
            texC.y = select(((((texC.y - 0.5) * 0.5) / (0.5 - sinTime)) + 0.5), (((texC.y - sinTime) * 0.5) / (0.5 - sinTime)), (texC.y < 0.5));
            texC.y = (1.0 - texC.y);
        }
        var globalUV: vec2<f32> = ((tileNum * tileSize) + (texC * tileSize));
        return getToColor(globalUV);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_tileCount = vec2<i32>(params.tile_count_x, params.tile_count_y);
    gtu_flipX = params.flip_x;
    gtu_flipY = params.flip_y;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view top_bottom_source =
    R"wgsl(// "TopBottom" from the gl-transitions collection, by zhmy (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Top bottom
//@ about: By zhmy, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

const black: vec4<f32> = vec4<f32>(0.0, 0.0, 0.0, 1.0);
const boundMin: vec2<f32> = vec2<f32>(0.0, 0.0);
const boundMax: vec2<f32> = vec2<f32>(1.0, 1.0);
fn inBounds(p: vec2<f32>) -> bool {
    return (all((boundMin < p)) && all((p < boundMax)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var spfr: vec2<f32>;
    var spto: vec2<f32> = vec2<f32>(-1.0);
    var size: f32 = mix(1.0, 3.0, (gt_progress * 0.2));
    spto = (((uv + vec2<f32>(-0.5, -0.5)) * vec2<f32>(size, size)) + vec2<f32>(0.5, 0.5));
    spfr = (uv + vec2<f32>(0.0, (1.0 - gt_progress)));
    if (inBounds(spfr)) {
        return getToColor(spfr);
    } else if (inBounds(spto)) {
        return (getFromColor(spto) * (1.0 - gt_progress));
    } else {
        return black;
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view tv_static_source =
    R"wgsl(// "TVStatic" from the gl-transitions collection, by Brandon Anzaldi (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: TV static
//@ about: By Brandon Anzaldi, from the gl-transitions collection.
//@ param offset: float = 0.05 [0, 1] "Offset"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_offset: f32;

fn noise(co: vec2<f32>) -> f32 {
    var a: f32 = 12.9898;
    var b: f32 = 78.233;
    var c: f32 = 43758.5453;
    var dt: f32 = dot((co.xy * gt_progress), vec2<f32>(a, b));
    var sn: f32 = (dt - 3.14 * floor(dt / 3.14));
    return fract((sin(sn) * c));
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    if ((gt_progress < gtu_offset)) {
        return getFromColor(p);
    } else if ((gt_progress > (1.0 - gtu_offset))) {
        return getToColor(p);
    } else {
        return vec4<f32>(vec3<f32>(noise(p)), 1.0);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_offset = params.offset;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view undulating_burn_out_source =
    R"wgsl(// "undulatingBurnOut" from the gl-transitions collection, by pthrasher (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Undulating burn out
//@ about: By pthrasher, from the gl-transitions collection.
//@ param smoothness: float = 0.03 [0, 1] "Smoothness"
//@ param center_x: float = 0.5 [0, 1] "Center X"
//@ param center_y: float = 0.5 [0, 1] "Center Y"
//@ param color: color = #000000 "Color"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_smoothness: f32;
var<private> gtu_center: vec2<f32>;
var<private> gtu_color: vec3<f32>;

const M_PI: f32 = 3.14159265358979323846;
fn quadraticInOut(t: f32) -> f32 {
    var p: f32 = ((2.0 * t) * t);
    return select(((-p + (4.0 * t)) - 1.0), p, (t < 0.5));
}
fn getGradient(r: f32, dist: f32) -> f32 {
    var d: f32 = (r - dist);
    return mix(smoothstep(-gtu_smoothness, 0.0, (r - (dist * (1.0 + gtu_smoothness)))), (-1.0 - step(0.005, d)), (step(-0.005, d) * step(d, 0.01)));
}
fn getWave(p: vec2<f32>) -> f32 {
    var _p: vec2<f32> = (p - gtu_center);
    var rads: f32 = atan2(_p.y, _p.x);
    var degs: f32 = (degrees(rads) + 180.0);
    var range: vec2<f32> = vec2<f32>(0.0, (M_PI * 30.0));
    var domain: vec2<f32> = vec2<f32>(0.0, 360.0);
    var ratio: f32 = ((M_PI * 30.0) / 360.0);
    degs = (degs * ratio);
    var x: f32 = gt_progress;
    var magnitude: f32 = mix(0.02, 0.09, smoothstep(0.0, 1.0, x));
    var offset: f32 = mix(40.0, 30.0, smoothstep(0.0, 1.0, x));
    var ease_degs: f32 = quadraticInOut(sin(degs));
    var deg_wave_pos: f32 = ((ease_degs * magnitude) * sin((x * offset)));
    return (x + deg_wave_pos);
}
fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var dist: f32 = distance(gtu_center, p);
    var m: f32 = getGradient(getWave(p), dist);
    var cfrom: vec4<f32> = getFromColor(p);
    var cto: vec4<f32> = getToColor(p);
    return mix(mix(cfrom, cto, m), mix(cfrom, vec4<f32>(gtu_color, 1.0), 0.75), step(m, -2.0));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_smoothness = params.smoothness;
    gtu_center = vec2<f32>(params.center_x, params.center_y);
    gtu_color = to_srgb(params.color.rgb);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view vertical_close_source =
    R"wgsl(// "VerticalClose" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Vertical close
//@ about: By martiniti, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var s: f32 = ((2.0 - abs(((uv.x - 0.5) / (gt_progress - 1.0)))) - (2.0 * gt_progress));
    return mix(getFromColor(uv), getToColor(uv), smoothstep(0.5, 0.0, s));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view vertical_open_source =
    R"wgsl(// "VerticalOpen" from the gl-transitions collection, by martiniti (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Vertical open
//@ about: By martiniti, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var regress: f32 = (1.0 - gt_progress);
    var s: f32 = ((2.0 - abs(((uv.x - 0.5) / (regress - 1.0)))) - (2.0 * regress));
    return mix(getFromColor(uv), getToColor(uv), smoothstep(0.0, 0.5, s));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view water_drop_source =
    R"wgsl(// "WaterDrop" from the gl-transitions collection, by Paweł Płóciennik (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Water drop
//@ about: By Paweł Płóciennik, from the gl-transitions collection.
//@ param amplitude: float = 30 [0, 60] "Amplitude"
//@ param speed: float = 30 [0, 60] "Speed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_amplitude: f32;
var<private> gtu_speed: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var dir: vec2<f32> = (p - vec2<f32>(0.5));
    var dist: f32 = length(dir);
    if ((dist > gt_progress)) {
        return mix(getFromColor(p), getToColor(p), gt_progress);
    } else {
        var offset: vec2<f32> = (dir * sin(((dist * gtu_amplitude) - (gt_progress * gtu_speed))));
        return mix(getFromColor((p + offset)), getToColor(p), gt_progress);
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_amplitude = params.amplitude;
    gtu_speed = params.speed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view wind_source =
    R"wgsl(// "wind" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Wind
//@ about: By gre, from the gl-transitions collection.
//@ param size: float = 0.2 [0, 1] "Size"
//@ param reversed: bool = false "Reversed"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_size: f32;
var<private> gtu_reversed: bool;

fn rand(co: vec2<f32>) -> f32 {
    return fract((sin(dot(co.xy, vec2<f32>(12.9898, 78.233))) * 43758.5453));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var x: f32 = select(uv.x, (1.0 - uv.x), gtu_reversed);
    var r: f32 = rand(vec2<f32>(0, uv.y));
    var m: f32 = smoothstep(0.0, -gtu_size, (((x * (1.0 - gtu_size)) + (gtu_size * r)) - (gt_progress * (1.0 + gtu_size))));
    return mix(getFromColor(uv), getToColor(uv), m);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_size = params.size;
    gtu_reversed = params.reversed;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view window_blinds_source =
    R"wgsl(// "windowblinds" from the gl-transitions collection, by Fabien Benetou (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Window blinds
//@ about: By Fabien Benetou, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var t: f32 = gt_progress;
    if ((((floor(((uv.y * 100.0) * gt_progress))) - 2.0 * floor((floor(((uv.y * 100.0) * gt_progress))) / 2.0)) == 0.0)) {
        t *= (2.0 - 0.5);
    }
    return mix(getFromColor(uv), getToColor(uv), mix(t, gt_progress, smoothstep(0.8, 1.0, gt_progress)));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view window_slice_source =
    R"wgsl(// "windowslice" from the gl-transitions collection, by gre (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Window slice
//@ about: By gre, from the gl-transitions collection.
//@ param count: float = 10 [0, 20] "Count"
//@ param smoothness: float = 0.5 [0, 1] "Smoothness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_count: f32;
var<private> gtu_smoothness: f32;

fn gt_transition(p: vec2<f32>) -> vec4<f32> {
    var pr: f32 = smoothstep(-gtu_smoothness, 0.0, (p.x - (gt_progress * (1.0 + gtu_smoothness))));
    var s: f32 = step(pr, fract((gtu_count * p.x)));
    return mix(getFromColor(p), getToColor(p), s);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_count = params.count;
    gtu_smoothness = params.smoothness;
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view wipe_down_source =
    R"wgsl(// "wipeDown" from the gl-transitions collection, by Jake Nelson (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Wipe down
//@ about: By Jake Nelson, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var a: vec4<f32> = getFromColor(p);
    var b: vec4<f32> = getToColor(p);
    return mix(a, b, step((1.0 - p.y), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view wipe_left_source =
    R"wgsl(// "wipeLeft" from the gl-transitions collection, by Jake Nelson (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Wipe left
//@ about: By Jake Nelson, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var a: vec4<f32> = getFromColor(p);
    var b: vec4<f32> = getToColor(p);
    return mix(a, b, step((1.0 - p.x), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view wipe_right_source =
    R"wgsl(// "wipeRight" from the gl-transitions collection, by Jake Nelson (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Wipe right
//@ about: By Jake Nelson, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var a: vec4<f32> = getFromColor(p);
    var b: vec4<f32> = getToColor(p);
    return mix(a, b, step((0.0 + p.x), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view wipe_up_source =
    R"wgsl(// "wipeUp" from the gl-transitions collection, by Jake Nelson (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Wipe up
//@ about: By Jake Nelson, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
    var a: vec4<f32> = getFromColor(p);
    var b: vec4<f32> = getToColor(p);
    return mix(a, b, step((0.0 + p.y), gt_progress));
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view zoom_in_out_source =
    R"wgsl(// "zoomInOut" from the gl-transitions collection, by OllyOllyOlly (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Zoom in and out
//@ about: By OllyOllyOlly, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    return (0.5 + ((uv - 0.5) * (1.0 - amount)));
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    var zoomFrom: f32 = smoothstep(0.0, 1.0, (gt_progress * 2.0));
    var zoomTo: f32 = smoothstep(0.0, 1.0, ((1.0 - gt_progress) * 2.0));
    var crossfade: f32 = smoothstep(0.4, 0.6, gt_progress);
    return mix(getFromColor(zoom(uv, zoomFrom)), getToColor(zoom(uv, zoomTo)), crossfade);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view zoom_in_circles_source =
    R"wgsl(// "ZoomInCircles" from the gl-transitions collection, by dycm8009 (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Zoom in circles
//@ about: By dycm8009, from the gl-transitions collection.

var<private> gt_progress: f32;
var<private> gt_ratio: f32;

fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    return (0.5 + ((uv - 0.5) * amount));
}
var<private> ratio2: vec2<f32>;
fn gt_transition(uv_in: vec2<f32>) -> vec4<f32> {
    var uv: vec2<f32> = uv_in;
    var r: vec2<f32> = (2.0 * ((vec2<f32>(uv.xy) - 0.5) * ratio2));
    var pro: f32 = (gt_progress / 0.8);
    var z: f32 = (pro * 0.2);
    var t: f32 = 0.0;
    if ((pro > 1.0)) {
        z = (0.2 + ((pro - 1.0) * 5.0));
        t = clamp(((gt_progress - 0.8) / 0.07), 0.0, 1.0);
    }
    if ((length(r) < (0.5 + z))) {
    } else if ((length(r) < (0.8 + (z * 1.5)))) {
        uv = zoom(uv, (1.0 - (0.15 * pro)));
        t = (t * 0.5);
    } else if ((length(r) < (1.2 + (z * 2.5)))) {
        uv = zoom(uv, (1.0 - (0.2 * pro)));
        t = (t * 0.2);
    } else {
        uv = zoom(uv, (1.0 - (0.25 * pro)));
    }
    return mix(getFromColor(uv), getToColor(uv), t);
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    ratio2 = vec2<f32>(1.0, (1.0 / gt_ratio));
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view zoom_left_wipe_source =
    R"wgsl(// "ZoomLeftWipe" from the gl-transitions collection, by Handk (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Zoom wipe left
//@ about: By Handk, from the gl-transitions collection.
//@ param zoom_quickness: float = 0.8 [0, 1] "Zoom quickness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_zoom_quickness: f32;

var<private> nQuick: f32;
fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    if ((amount < 0.5)) {
        return (0.5 + ((uv - 0.5) * (1.0 - amount)));
    } else {
        return (0.5 + ((uv - 0.5) * (amount)));
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress < 0.5)) {
        var c: vec4<f32> = mix(getFromColor(zoom(uv, smoothstep(0.0, nQuick, gt_progress))), getToColor(uv), step(0.5, gt_progress));
        return c;
    } else {
        var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
        var d: vec4<f32> = getFromColor(p);
        var e: vec4<f32> = getToColor(p);
        var f: vec4<f32> = mix(d, e, step((1.0 - p.x), ((gt_progress - 0.5) * 2.0)));
        return f;
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_zoom_quickness = params.zoom_quickness;
    nQuick = clamp(gtu_zoom_quickness, 0.0, 0.5);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
constexpr std::string_view zoom_right_wipe_source =
    R"wgsl(// "ZoomRigthWipe" from the gl-transitions collection, by Handk (licence: MIT).
// Generated from the GLSL original by the pack conversion tool.
//@ name: Zoom wipe right
//@ about: By Handk, from the gl-transitions collection.
//@ param zoom_quickness: float = 0.8 [0, 1] "Zoom quickness"

var<private> gt_progress: f32;
var<private> gt_ratio: f32;
var<private> gtu_zoom_quickness: f32;

var<private> nQuick: f32;
fn zoom(uv: vec2<f32>, amount: f32) -> vec2<f32> {
    if ((amount < 0.5)) {
        return (0.5 + ((uv - 0.5) * (1.0 - amount)));
    } else {
        return (0.5 + ((uv - 0.5) * (amount)));
    }
}
fn gt_transition(uv: vec2<f32>) -> vec4<f32> {
    if ((gt_progress < 0.5)) {
        var c: vec4<f32> = mix(getFromColor(zoom(uv, smoothstep(0.0, nQuick, gt_progress))), getToColor(uv), step(0.5, gt_progress));
        return c;
    } else {
        var p: vec2<f32> = (uv.xy / (vec2<f32>(1.0)).xy);
        var d: vec4<f32> = getFromColor(p);
        var e: vec4<f32> = getToColor(p);
        var f: vec4<f32> = mix(d, e, step((0.0 + p.x), ((gt_progress - 0.5) * 2.0)));
        return f;
    }
}

// The collection works in sRGB with straight colour and the origin at the bottom left.
fn gl_encode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        if (c.a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_srgb(c.rgb / c.a) * c.a, c.a);
    }
    return vec4<f32>(to_srgb(c.rgb), c.a);
}

fn gl_decode(c: vec4<f32>) -> vec4<f32> {
    if (tandra_u.b.w > 0.5) {
        let a = clamp(c.a, 0.0, 1.0);
        if (a <= 0.0) {
            return vec4<f32>(0.0);
        }
        return vec4<f32>(to_linear(clamp(c.rgb / a, vec3<f32>(0.0), vec3<f32>(1.0))) * a, a);
    }
    return vec4<f32>(to_linear(clamp(c.rgb, vec3<f32>(0.0), vec3<f32>(1.0))), c.a);
}

fn getFromColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(from_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn getToColor(p: vec2<f32>) -> vec4<f32> {
    return gl_encode(to_image(vec2<f32>(p.x, 1.0 - p.y)));
}

fn transition(uv: vec2<f32>) -> vec4<f32> {
    gt_progress = ctx.progress;
    gt_ratio = ctx.size.x / max(ctx.size.y, 1.0);
    gtu_zoom_quickness = params.zoom_quickness;
    nQuick = clamp(gtu_zoom_quickness, 0.0, 0.5);
    return gl_decode(gt_transition(vec2<f32>(uv.x, 1.0 - uv.y)));
}
)wgsl";
}  // namespace

// In display-name order, without regard to case.
const std::array<PackTransition, pack_transition_count> PACK_TRANSITIONS = {{
    {"advanced_mosaic", "Advanced mosaic", "AdvancedMosaic", "Sergey Kosarevsky", "MIT",
     advanced_mosaic_source},
    {"angular", "Angular", "angular", "Fernando Kuteken", "MIT", angular_source},
    {"block_dissolve", "Block dissolve", "BlockDissolve", "nwoeanhinnogaehr", "MIT",
     block_dissolve_source},
    {"book_flip", "Book flip", "BookFlip", "hong", "MIT", book_flip_source},
    {"bounce", "Bounce", "Bounce", "Adrian Purser", "MIT", bounce_source},
    {"bow_tie", "Bow tie", "BowTieWithParameter", "KMojek", "MIT", bow_tie_source},
    {"bow_tie_horizontal", "Bow tie, horizontal", "BowTieHorizontal", "huynx", "MIT",
     bow_tie_horizontal_source},
    {"bow_tie_vertical", "Bow tie, vertical", "BowTieVertical", "huynx", "MIT",
     bow_tie_vertical_source},
    {"box", "Box", "Box", "lql", "MIT", box_source},
    {"burn", "Burn", "burn", "gre", "MIT", burn_source},
    {"burn_through", "Burn through", "burn0", "liubailin2020@gmail.com", "MIT",
     burn_through_source},
    {"butterfly_wave", "Butterfly wave", "ButterflyWaveScrawler", "mandubian", "MIT",
     butterfly_wave_source},
    {"chessboard", "Chessboard", "chessboard", "lql", "MIT", chessboard_source},
    {"circle", "Circle", "circle", "Fernando Kuteken", "MIT", circle_source},
    {"circle_crop", "Circle crop", "CircleCrop", "fkuteken", "MIT", circle_crop_source},
    {"circle_open", "Circle open", "circleopen", "gre", "MIT", circle_open_source},
    {"color_distance", "Color distance", "ColourDistance", "P-Seebauer", "MIT",
     color_distance_source},
    {"color_phase", "Color phase", "colorphase", "gre", "MIT", color_phase_source},
    {"coord_from_in", "Coordinate warp", "coord-from-in", "haiyoucuv", "MIT", coord_from_in_source},
    {"crazy_parametric", "Crazy parametric", "CrazyParametricFun", "mandubian", "MIT",
     crazy_parametric_source},
    {"cross_warp", "Cross warp", "crosswarp", "Eke Péter <peterekepeter@gmail.com>", "MIT",
     cross_warp_source},
    {"cross_zoom", "Cross zoom", "CrossZoom", "rectalogic", "MIT", cross_zoom_source},
    {"crosshatch", "Crosshatch", "crosshatch", "pthrasher", "MIT", crosshatch_source},
    {"cube", "Cube", "cube", "gre", "MIT", cube_source},
    {"datamosh_strips", "Datamosh strips", "StripDatamoshGlitch", "bread", "MIT",
     datamosh_strips_source},
    {"defocus_blur", "Defocus blur", "DefocusBlur", "Sergey Kosarevsky", "MIT",
     defocus_blur_source},
    {"directional", "Directional", "Directional", "Gaëtan Renaudeau", "MIT", directional_source},
    {"directional_warp", "Directional warp", "directionalwarp", "pschroen", "MIT",
     directional_warp_source},
    {"directional_wipe", "Directional wipe", "directionalwipe", "gre", "MIT",
     directional_wipe_source},
    {"directional_easing", "Directional, eased", "directional-easing", "Max Plotnikov", "MIT",
     directional_easing_source},
    {"directional_scaled", "Directional, scaled", "DirectionalScaled", "Thibaut Foussard", "MIT",
     directional_scaled_source},
    {"dissolve", "Dissolve", "dissolve", "hjm1fb", "MIT", dissolve_source},
    {"doom_melt", "Doom melt", "DoomScreenTransition", "Zeh Fernando", "MIT", doom_melt_source},
    {"doorway", "Doorway", "doorway", "gre", "MIT", doorway_source},
    {"dreamy", "Dreamy", "Dreamy", "mikolalysenko", "MIT", dreamy_source},
    {"dreamy_zoom", "Dreamy zoom", "DreamyZoom", "Zeh Fernando", "MIT", dreamy_zoom_source},
    {"drop_zone_flicker", "Drop zone flicker", "Drop_Zone_Flicker", "bread", "MIT",
     drop_zone_flicker_source},
    {"edge", "Edge", "EdgeTransition", "Woohyun Kim", "MIT", edge_source},
    {"fade", "Fade", "fade", "gre", "MIT", fade_source},
    {"fade_color", "Fade through color", "fadecolor", "gre", "MIT", fade_color_source},
    {"fade_grayscale", "Fade through gray", "fadegrayscale", "gre", "MIT", fade_grayscale_source},
    {"film_burn", "Film burn", "FilmBurn", "Anastasia Dunbar", "MIT", film_burn_source},
    {"fly_eye", "Fly eye", "flyeye", "gre", "MIT", fly_eye_source},
    {"fold", "Fold", "Fold", "nwoeanhinnogaehr", "MIT", fold_source},
    {"fragment", "Fragment", "fragment", "lbl", "MIT", fragment_source},
    {"glitch_displace", "Glitch displace", "GlitchDisplace", "Matt DesLauriers", "MIT",
     glitch_displace_source},
    {"glitch_memories", "Glitch memories", "GlitchMemories", "Gunnar Roth", "MIT",
     glitch_memories_source},
    {"grid_flip", "Grid flip", "GridFlip", "TimDonselaar", "MIT", grid_flip_source},
    {"heart", "Heart", "heart", "gre", "MIT", heart_source},
    {"hexagonalize", "Hexagonalize", "hexagonalize", "Fernando Kuteken", "MIT",
     hexagonalize_source},
    {"horizontal_close", "Horizontal close", "HorizontalClose", "martiniti", "MIT",
     horizontal_close_source},
    {"horizontal_open", "Horizontal open", "HorizontalOpen", "martiniti", "MIT",
     horizontal_open_source},
    {"hsv_fade", "HSV fade", "HSVfade", "nwoeanhinnogaehr", "MIT", hsv_fade_source},
    {"inverted_page_curl", "Inverted page curl", "InvertedPageCurl", "Hewlett-Packard",
     "BSD 3 Clause", inverted_page_curl_source},
    {"kaleidoscope", "Kaleidoscope", "kaleidoscope", "nwoeanhinnogaehr", "MIT",
     kaleidoscope_source},
    {"leaf", "Leaf", "cannabisleaf", "@Flexi23", "MIT", leaf_source},
    {"left_right", "Left right", "LeftRight", "zhmy", "MIT", left_right_source},
    {"linear_blur", "Linear blur", "LinearBlur", "gre", "MIT", linear_blur_source},
    {"lost_signal", "Lost signal", "old_tv_lost_signal", "mernking gitlab: Godswork", "MIT",
     lost_signal_source},
    {"luminance_melt", "Luminance melt", "luminance_melt", "0gust1", "MIT", luminance_melt_source},
    {"morph", "Morph", "morph", "paniq", "MIT", morph_source},
    {"mosaic", "Mosaic", "Mosaic", "Xaychru", "MIT", mosaic_source},
    {"mosaic_tiles", "Mosaic tiles", "mosaic_transition", "YueDev", "MIT", mosaic_tiles_source},
    {"multiply_blend", "Multiply blend", "multiply_blend", "Fernando Kuteken", "MIT",
     multiply_blend_source},
    {"overexposure", "Overexposure", "Overexposure", "Ben Zhang", "MIT", overexposure_source},
    {"parametric_glitch", "Parametric glitch", "parametric_glitch",
     "Yoni Maltsman @friendlyspinach", "MIT", parametric_glitch_source},
    {"perlin", "Perlin", "perlin", "Rich Harris", "MIT", perlin_source},
    {"pinwheel", "Pinwheel", "pinwheel", "Mr Speaker", "MIT", pinwheel_source},
    {"pixelize", "Pixelize", "pixelize", "gre", "MIT", pixelize_source},
    {"polar_function", "Polar function", "polar_function", "Fernando Kuteken", "MIT",
     polar_function_source},
    {"polka_dots_curtain", "Polka dots curtain", "PolkaDotsCurtain", "bobylito", "MIT",
     polka_dots_curtain_source},
    {"power_kaleido", "Power kaleido", "powerKaleido", "Boundless", "MIT", power_kaleido_source},
    {"puzzle", "Puzzle", "PuzzleRight", "JustKirillS", "MIT", puzzle_source},
    {"radial", "Radial", "Radial", "Xaychru", "MIT", radial_source},
    {"random_noise", "Random noise", "randomNoisex", "towrabbit", "MIT", random_noise_source},
    {"random_squares", "Random squares", "randomsquares", "gre", "MIT", random_squares_source},
    {"rectangle", "Rectangle", "Rectangle", "martiniti", "MIT", rectangle_source},
    {"rectangle_crop", "Rectangle crop", "RectangleCrop", "martiniti", "MIT",
     rectangle_crop_source},
    {"revolve", "Revolve", "Revolve_Left", "bread", "MIT", revolve_source},
    {"ripple", "Ripple", "ripple", "gre", "MIT", ripple_source},
    {"rolls", "Rolls", "Rolls", "Mark Craig", "MIT", rolls_source},
    {"rotate", "Rotate", "rotateTransition", "haiyoucuv", "MIT", rotate_source},
    {"rotate_scale_fade", "Rotate, scale and fade", "rotate_scale_fade", "Fernando Kuteken", "MIT",
     rotate_scale_fade_source},
    {"rotate_scale_vanish", "Rotate, scale and vanish", "RotateScaleVanish", "Mark Craig", "MIT",
     rotate_scale_vanish_source},
    {"scale_in", "Scale in", "scale-in", "haiyoucuv", "MIT", scale_in_source},
    {"x_axis_translation", "Sideways shift", "x_axis_translation", "lizhongjian", "MIT",
     x_axis_translation_source},
    {"simple_flip", "Simple flip", "SimpleFlip", "nwoeanhinnogaehr", "MIT", simple_flip_source},
    {"simple_zoom", "Simple zoom", "SimpleZoom", "0gust1", "MIT", simple_zoom_source},
    {"simple_zoom_out", "Simple zoom out", "SimpleZoomOut", "Tianshuo", "MIT",
     simple_zoom_out_source},
    {"slides", "Slides", "Slides", "Mark Craig", "MIT", slides_source},
    {"split_slide_in_out_horizontal", "Split slide in and out, horizontal",
     "splitSlideInOutHorizontal", "OllyOllyOlly", "MIT", split_slide_in_out_horizontal_source},
    {"split_slide_in_out_vertical", "Split slide in and out, vertical", "splitSlideInOutVertical",
     "OllyOllyOlly", "MIT", split_slide_in_out_vertical_source},
    {"split_slide_in_horizontal", "Split slide in, horizontal", "splitSlideInHorizontal",
     "OllyOllyOlly", "MIT", split_slide_in_horizontal_source},
    {"split_slide_in_vertical", "Split slide in, vertical", "splitSlideInVertical", "OllyOllyOlly",
     "MIT", split_slide_in_vertical_source},
    {"split_slide_out_horizontal", "Split slide out, horizontal", "splitSlideOutHorizontal",
     "OllyOllyOlly", "MIT", split_slide_out_horizontal_source},
    {"split_slide_out_vertical", "Split slide out, vertical", "splitSlideOutVertical",
     "OllyOllyOlly", "MIT", split_slide_out_vertical_source},
    {"squares_wire", "Squares wire", "squareswire", "gre", "MIT", squares_wire_source},
    {"squeeze", "Squeeze", "squeeze", "gre", "MIT", squeeze_source},
    {"star_wipe", "Star wipe", "StarWipe", "Ben Lucas", "MIT", star_wipe_source},
    {"static_fade", "Static fade", "StaticFade", "Ben Lucas", "MIT", static_fade_source},
    {"static_wipe", "Static wipe", "static_wipe", "Ben Lucas", "MIT", static_wipe_source},
    {"stereo_viewer", "Stereo viewer", "StereoViewer", "Ted Schundler", "BSD 2 Clause",
     stereo_viewer_source},
    {"swap", "Swap", "swap", "gre", "MIT", swap_source},
    {"swirl", "Swirl", "Swirl", "Sergey Kosarevsky", "MIT", swirl_source},
    {"tangent_motion_blur", "Tangent motion blur", "tangentMotionBlur", "chenkai", "MIT",
     tangent_motion_blur_source},
    {"tiles_wave", "Tiles wave", "TilesWave", "numb3r23", "MIT", tiles_wave_source},
    {"top_bottom", "Top bottom", "TopBottom", "zhmy", "MIT", top_bottom_source},
    {"tv_static", "TV static", "TVStatic", "Brandon Anzaldi", "MIT", tv_static_source},
    {"undulating_burn_out", "Undulating burn out", "undulatingBurnOut", "pthrasher", "MIT",
     undulating_burn_out_source},
    {"vertical_close", "Vertical close", "VerticalClose", "martiniti", "MIT",
     vertical_close_source},
    {"vertical_open", "Vertical open", "VerticalOpen", "martiniti", "MIT", vertical_open_source},
    {"water_drop", "Water drop", "WaterDrop", "Paweł Płóciennik", "MIT", water_drop_source},
    {"wind", "Wind", "wind", "gre", "MIT", wind_source},
    {"window_blinds", "Window blinds", "windowblinds", "Fabien Benetou", "MIT",
     window_blinds_source},
    {"window_slice", "Window slice", "windowslice", "gre", "MIT", window_slice_source},
    {"wipe_down", "Wipe down", "wipeDown", "Jake Nelson", "MIT", wipe_down_source},
    {"wipe_left", "Wipe left", "wipeLeft", "Jake Nelson", "MIT", wipe_left_source},
    {"wipe_right", "Wipe right", "wipeRight", "Jake Nelson", "MIT", wipe_right_source},
    {"wipe_up", "Wipe up", "wipeUp", "Jake Nelson", "MIT", wipe_up_source},
    {"zoom_in_out", "Zoom in and out", "zoomInOut", "OllyOllyOlly", "MIT", zoom_in_out_source},
    {"zoom_in_circles", "Zoom in circles", "ZoomInCircles", "dycm8009", "MIT",
     zoom_in_circles_source},
    {"zoom_left_wipe", "Zoom wipe left", "ZoomLeftWipe", "Handk", "MIT", zoom_left_wipe_source},
    {"zoom_right_wipe", "Zoom wipe right", "ZoomRigthWipe", "Handk", "MIT", zoom_right_wipe_source},
}};

}  // namespace tandra
