#include "model/effects/builtin_effects.h"

#include <algorithm>
#include <array>

namespace tandra {

namespace {

// Each source is a custom shader like a user's: the "//@" header, then its `effect`.

constexpr std::string_view rounded_rect = R"(//@ name: Rounded corners
//@ about: Rounds the picture's corners, with a border around it if you like.
//@ grows: border_thickness
//@ param corner_radius: float = 16 [0, 1000] px "Corner radius" -- How round the corners are, in the picture's pixels.
//@ param border_thickness: float = 0 [0, 200] px "Border" -- A border drawn around the outside of the picture.
//@ param border_color: color = #ffffff "Border color"

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let lo = ctx.inner.xy;
    let hi = ctx.inner.zw;
    let half_size = (hi - lo) * ctx.size * 0.5;
    let p = (uv - (lo + hi) * 0.5) * ctx.size;
    let radius = min(params.corner_radius, min(half_size.x, half_size.y));
    // Signed distance from the rounded box, negative inside.
    let q = abs(p) - half_size + vec2<f32>(radius);
    let d = length(max(q, vec2<f32>(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    let inside = clamp(0.5 - d, 0.0, 1.0);
    let picture = image(uv);
    let body = vec4<f32>(picture.rgb, picture.a * inside);
    if (params.border_thickness <= 0.0) {
        return body;
    }
    let ring = clamp(0.5 - (d - params.border_thickness), 0.0, 1.0) * (1.0 - inside);
    let under = params.border_color.a * ring * (1.0 - body.a);
    let alpha = body.a + under;
    let rgb = (body.rgb * body.a + params.border_color.rgb * under) / max(alpha, 0.00001);
    return vec4<f32>(rgb, alpha);
}
)";

constexpr std::string_view pulse = R"(//@ name: Pulse
//@ about: The picture grows and shrinks around its center, like a heartbeat.
//@ grows: max_growth_pixels
//@ param speed: float = 1 [0, 100] "Speed" -- How fast it pulses (OBS's units: radians per second).
//@ param min_growth_pixels: float = 0 [0, 1000] px "Smallest" -- How much it grows at its smallest.
//@ param max_growth_pixels: float = 200 [0, 1000] px "Largest" -- How much it grows at its largest.

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let t = (1.0 + sin(ctx.time * params.speed)) / 2.0;
    let growth = mix(params.min_growth_pixels, params.max_growth_pixels, t);
    let height = (ctx.inner.w - ctx.inner.y) * ctx.size.y;
    let scale = 1.0 + growth / (2.0 * max(height, 1.0));
    let center = (ctx.inner.xy + ctx.inner.zw) * 0.5;
    return image(center + (uv - center) / scale);
}
)";

constexpr std::string_view border = R"(//@ name: Border
//@ about: A solid frame around the outside of the picture.
//@ grows: thickness
//@ param thickness: float = 8 [0, 200] px "Thickness"
//@ param border_color: color = #ffffff "Color"

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let outside = max(max(ctx.inner.xy - uv, uv - ctx.inner.zw), vec2<f32>(0.0)) * ctx.size;
    let far = length(outside);
    if (far <= 0.0) {
        return image(uv);
    }
    let color = params.border_color;
    return vec4<f32>(color.rgb, color.a * clamp(params.thickness + 0.5 - far, 0.0, 1.0));
}
)";

constexpr std::string_view blink = R"(//@ name: Blink
//@ about: Fades the picture out and back in, over and over.
//@ param speed: float = 0.5 [0, 100] "Speed" -- How fast it blinks (OBS's units: radians per second).
//@ param lowest: float = 0 [0, 1] "Faintest" -- How see-through it gets at its faintest (0 gone, 1 never fades).

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let k = (1.0 + sin(ctx.time * params.speed)) / 2.0;
    let picture = image(uv);
    return vec4<f32>(picture.rgb, picture.a * mix(params.lowest, 1.0, k));
}
)";

constexpr std::string_view rgb_split = R"(//@ name: RGB split
//@ about: Pulls the red, green and blue apart, like a misaligned old screen.
//@ param redx: float = 2 [-10, 10] % "Red across" -- How far red moves, in percent of the picture (obs-shaderfilter's units).
//@ param redy: float = 0 [-10, 10] % "Red down"
//@ param greenx: float = 0 [-10, 10] % "Green across"
//@ param greeny: float = 0 [-10, 10] % "Green down"
//@ param bluex: float = -2 [-10, 10] % "Blue across"
//@ param bluey: float = 0 [-10, 10] % "Blue down"

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let r = image(uv - vec2<f32>(params.redx, params.redy) / 100.0);
    let g = image(uv - vec2<f32>(params.greenx, params.greeny) / 100.0);
    let b = image(uv - vec2<f32>(params.bluex, params.bluey) / 100.0);
    let alpha = max(r.a, max(g.a, b.a));
    let rgb = vec3<f32>(r.r * r.a, g.g * g.a, b.b * b.a) / max(alpha, 0.00001);
    return vec4<f32>(rgb, alpha);
}
)";

constexpr std::string_view scan_lines = R"(//@ name: Scan lines
//@ about: Dark lines across the picture, like an old monitor; they can roll.
//@ param period: float = 10 [2, 200] px "Spacing" -- Pixels from one line to the next.
//@ param angle: float = 0 [-180, 180] ° "Angle" -- 0 lines run across; 90 they run down.
//@ param darkness: float = 0.5 [0, 1] "Darkness" -- How dark the lines are.
//@ param speed: float = 0 [-200, 200] px "Roll" -- Pixels per second the lines move (0 stays still).

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let a = radians(params.angle);
    let direction = vec2<f32>(-sin(a), cos(a));
    let along = dot(uv * ctx.size, direction) + ctx.time * params.speed;
    let wave = 0.5 + 0.5 * cos(along * 6.2831853 / params.period);
    let picture = image(uv);
    return vec4<f32>(picture.rgb * (1.0 - params.darkness * wave), picture.a);
}
)";

constexpr std::string_view gradient = R"(//@ name: Gradient
//@ about: Lays a three-color gradient over the picture.
//@ param start_color: color = #ff2d95 "Start"
//@ param middle_color: color = #7a3cff "Middle"
//@ param end_color: color = #00c8ff "End"
//@ param angle: float = 0 [-180, 180] ° "Angle" -- 0 runs left to right; 90 top to bottom.
//@ param amount: float = 0.6 [0, 1] "Amount" -- How strongly it covers the picture.
//@ param speed: float = 0 [-10, 10] "Drift" -- Times per second the gradient slides along (0 stays still).
//@ param keep_dark: bool = true "Follow brightness" -- Darker parts of the picture stay darker under it.

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let a = radians(params.angle);
    let direction = vec2<f32>(cos(a), sin(a));
    var t = dot(uv - vec2<f32>(0.5), direction) / (abs(direction.x) + abs(direction.y)) + 0.5;
    t = fract(t + ctx.time * params.speed);
    if (params.speed != 0.0) {
        // Out and back, so the sliding gradient has no seam.
        t = 1.0 - abs(2.0 * t - 1.0);
    }
    var g = mix(params.middle_color.rgb, params.end_color.rgb, clamp(2.0 * t - 1.0, 0.0, 1.0));
    if (t <= 0.5) {
        g = mix(params.start_color.rgb, params.middle_color.rgb, clamp(2.0 * t, 0.0, 1.0));
    }
    let picture = image(uv);
    if (params.keep_dark) {
        let brightness = to_srgb(vec3<f32>(luma(picture.rgb))).x * 1.4;
        g = g * to_linear(vec3<f32>(brightness));
    }
    return vec4<f32>(mix(picture.rgb, g, params.amount), picture.a);
}
)";

constexpr std::string_view zoom = R"(//@ name: Zoom
//@ about: Zooms into a point of the picture.
//@ param center_x: float = 0.5 [0, 1] "Center across" -- 0 left edge, 1 right edge.
//@ param center_y: float = 0.5 [0, 1] "Center down" -- 0 top, 1 bottom.
//@ param power: float = 1 [1, 20] "Zoom" -- 1 shows the whole picture; 2 is twice as close.

fn effect(uv: vec2<f32>) -> vec4<f32> {
    // The view never reaches past the picture's edges.
    let margin = 0.5 / params.power;
    let wanted = vec2<f32>(params.center_x, params.center_y);
    let center = clamp(wanted, vec2<f32>(margin), vec2<f32>(1.0 - margin));
    return image(center + (uv - vec2<f32>(0.5)) / params.power);
}
)";

constexpr std::string_view swirl = R"(//@ name: Swirl
//@ about: Twists the picture around a point, more toward the middle.
//@ param center_x: float = 0.5 [0, 1] "Center across"
//@ param center_y: float = 0.5 [0, 1] "Center down"
//@ param radius: float = 0.5 [0, 2] "Reach" -- How far out the twist goes, as a share of the picture's height.
//@ param turns: float = 0.5 [-4, 4] "Turns" -- How far the middle turns (1 is a full turn).
//@ param speed: float = 0 [-4, 4] "Spin" -- Turns per second it keeps winding (0 stays still).

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let aspect = vec2<f32>(ctx.size.x / ctx.size.y, 1.0);
    let c = vec2<f32>(params.center_x, params.center_y);
    let d = (uv - c) * aspect;
    let k = clamp(1.0 - length(d) / max(params.radius, 0.0001), 0.0, 1.0);
    let angle = (params.turns + ctx.time * params.speed) * 6.2831853 * k * k;
    let s = sin(angle);
    let co = cos(angle);
    let turned = vec2<f32>(d.x * co - d.y * s, d.x * s + d.y * co);
    return image(c + turned / aspect);
}
)";

constexpr std::string_view simple_gradient = R"(//@ name: Color wash
//@ about: A moving red, green and blue wash over the picture, or over one color of it.
//@ param speed: float = 2.4 [-5, 5] "Speed" -- How fast the blue in it breathes (OBS's speed percentage / 100).
//@ param amount: float = 0.9 [0, 1] "Amount" -- How strongly it covers what it colors.
//@ param multiply: bool = false "Tint the picture" -- Multiply the picture by the wash, only where it isn't see-through, instead of covering it.
//@ param only_color: bool = false "Only one color" -- Color only the parts of the picture that are this color.
//@ param target_color: color = #ffffff "Color to replace"

fn effect(uv: vec2<f32>) -> vec4<f32> {
    let blue = 0.10 + 0.85 * sin(ctx.time * params.speed);
    let wash = clamp(vec3<f32>(uv.x, uv.y, blue), vec3<f32>(0.0), vec3<f32>(1.0));
    let picture = image(uv);
    let rgb = to_srgb(picture.rgb);
    var factor = params.amount;
    if (params.only_color) {
        let off = distance(rgb, to_srgb(params.target_color.rgb)) > 0.075;
        if (off || picture.a <= 0.0) {
            return picture;
        }
        factor = params.amount * params.amount;
    }
    if (params.multiply) {
        if (picture.a <= 0.0) {
            return picture;
        }
        return vec4<f32>(to_linear(mix(rgb, rgb * wash, factor)), picture.a);
    }
    return vec4<f32>(to_linear(mix(rgb, wash, factor)), mix(picture.a, 1.0, factor));
}
)";

struct Entry {
    std::string_view key;
    BuiltinShader shader;
};

constexpr std::array entries = {
    Entry{"rounded_rect", {"Rounded corners", rounded_rect}},
    Entry{"pulse", {"Pulse", pulse}},
    Entry{"border", {"Border", border}},
    Entry{"blink", {"Blink", blink}},
    Entry{"rgb_split", {"RGB split", rgb_split}},
    Entry{"scan_lines", {"Scan lines", scan_lines}},
    Entry{"gradient", {"Gradient", gradient}},
    Entry{"zoom", {"Zoom", zoom}},
    Entry{"swirl", {"Swirl", swirl}},
    Entry{"simple_gradient", {"Color wash", simple_gradient}},
};

constexpr auto keys = [] {
    std::array<std::string_view, entries.size()> out{};
    std::ranges::transform(entries, out.begin(), &Entry::key);
    return out;
}();

}  // namespace

std::optional<BuiltinShader> builtin_shader(std::string_view key) {
    const auto found = std::ranges::find(entries, key, &Entry::key);
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->shader;
}

std::span<const std::string_view> builtin_shader_keys() {
    return keys;
}

}  // namespace tandra
