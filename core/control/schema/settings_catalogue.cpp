#include "control/schema/settings_catalogue.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "model/effects/builtin_effects.h"
#include "model/effects/shader_header.h"

namespace tandra::control {

namespace {

json::Value number_default(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

SettingDef number_row(std::string key, std::string label, double minimum, double maximum,
                      std::string unit, double fallback, std::string description) {
    return SettingDef{
        setting_kinds::Number{minimum, maximum,
                              unit.empty() ? std::nullopt : std::optional<std::string>(unit)},
        std::move(key), std::move(label), std::move(description), number_default(fallback)};
}

SettingDef integer_row(std::string key, std::string label, int64_t minimum, int64_t maximum,
                       int64_t fallback, std::string description) {
    return SettingDef{setting_kinds::Integer{minimum, maximum}, std::move(key), std::move(label),
                      std::move(description), json::Value(fallback)};
}

SettingDef toggle_row(std::string key, std::string label, bool fallback, std::string description) {
    return SettingDef{setting_kinds::Toggle{}, std::move(key), std::move(label),
                      std::move(description), json::Value(fallback)};
}

SettingDef color_row(std::string key, std::string label, std::string fallback,
                     std::string description) {
    return SettingDef{setting_kinds::Color{}, std::move(key), std::move(label),
                      std::move(description), json::Value(std::move(fallback))};
}

SettingDef choice_row(std::string key, std::string label, std::vector<std::string> options,
                      std::string fallback, std::string description) {
    return SettingDef{setting_kinds::Choice{std::move(options)}, std::move(key), std::move(label),
                      std::move(description), json::Value(std::move(fallback))};
}

SettingDef path_row(std::string key, std::string label, std::string description) {
    return SettingDef{setting_kinds::Path{}, std::move(key), std::move(label),
                      std::move(description), json::Value()};
}

SettingDef sources_row(std::string key, std::string label, std::string description) {
    return SettingDef{setting_kinds::Sources{}, std::move(key), std::move(label),
                      std::move(description), json::Value(json::Array{})};
}

// tandra.filter.chroma_key
std::vector<SettingDef> rows_chroma_key() {
    return {
        choice_row("key", "Background", {"auto", "green", "blue", "magenta", "custom"}, "green",
                   "The background color to remove: found automatically, green, blue, magenta, or "
                   "key_color."),
        color_row("key_color", "Background color", "#00ff00",
                  "The color removed when key is custom."),
        number_row(
            "similarity", "Tolerance", 0.001, 1, "", 0.4,
            "How far from the background color still counts as background. Higher removes more."),
        number_row("smoothness", "Edge softness", 0.001, 1, "", 0.08,
                   "How gradually the edge fades. Higher is softer."),
        number_row("spill", "Spill cleanup", 0.001, 1, "", 0.1,
                   "Removes the background's color tint from edges and reflections."),
        number_row("opacity", "Opacity", 0, 1, "", 1, "0 (invisible) to 1 (solid)."),
    };
}

// tandra.filter.color_correction
std::vector<SettingDef> rows_color_correction() {
    return {
        number_row("brightness", "Brightness", -1, 1, "", 0, "-1 to 1; 0 leaves it as it is."),
        number_row("contrast", "Contrast", -4, 4, "", 0, "-4 to 4; 0 leaves it as it is."),
        number_row("saturation", "Saturation", -1, 5, "", 0,
                   "-1 is black and white; 0 leaves it as it is."),
        number_row("hue_shift", "Hue", -180, 180, "°", 0,
                   "Turns every color around the color wheel."),
        number_row("gamma", "Gamma", -3, 3, "", 0, "-3 to 3; 0 leaves it as it is."),
        number_row("opacity", "Opacity", 0, 1, "", 1, "0 (invisible) to 1 (solid)."),
        color_row("color_multiply", "Multiply", "#ffffff",
                  "Each color is multiplied by this (white leaves it as it is)."),
        color_row("color_add", "Add", "#000000",
                  "This is added to each color (black leaves it as it is)."),
    };
}

// tandra.filter.effect
std::vector<SettingDef> effect_generic_rows() {
    return {
        choice_row("effect", "Look",
                   {"bw",        "sepia",    "duotone",  "tint",    "invert",   "thermal",
                    "posterize", "pixelate", "fisheye",  "vhs",     "hologram", "ghost",
                    "glitch",    "vignette", "anaglyph", "sketch",  "shine",    "wave",
                    "shake",     "flicker",  "pulse",    "rainbow", "reveal"},
                   "bw", "Which look."),
        number_row("amount", "Amount", 0, 1, "", 1,
                   "How strongly the look shows over the original."),
        number_row("size", "Size", 0, 96, "", 0,
                   "Pixelate: block size (2 to 96 px). Posterize: shades (2 to 16). Fisheye, Wave: "
                   "strength (0 to 1). Shake: reach (1 to 40 px). Shine, Pulse, Rainbow, Reveal: "
                   "seconds per cycle."),
        color_row("color", "Color", "#000000", "Duotone's shadows, Tint's color, Shine's light."),
        color_row("color2", "Second color", "#000000", "Duotone's highlights."),
    };
}

// tandra.filter.blur
std::vector<SettingDef> rows_blur() {
    return {
        number_row("radius", "Radius", 0, 400, "px", 12,
                   "How far the softness reaches, in the picture's pixels (a line or zoom blur's "
                   "length)."),
        choice_row("kind", "Kind", {"gaussian", "box"}, "gaussian",
                   "gaussian: soft; box: every pixel within reach counts the same."),
        choice_row("direction", "Direction", {"all", "line", "spin", "zoom"}, "all",
                   "all: every way; line: along angle, like motion; spin: around the center; zoom: "
                   "out from the center."),
        number_row("angle", "Angle", -180, 180, "°", 0,
                   "A line blur's direction: 0 across, 90 down."),
        number_row("spin", "Spin", 0, 180, "°", 5, "How far a spin blur turns each way."),
        number_row("center_x", "Center across", 0, 1, "", 0.5,
                   "A spin or zoom blur's center: 0 the left edge, 1 the right."),
        number_row("center_y", "Center down", 0, 1, "", 0.5,
                   "A spin or zoom blur's center: 0 the top, 1 the bottom."),
        choice_row("edges", "Edges", {"extend", "fade"}, "extend",
                   "At the picture's edges: carry the edge outward, or fade out."),
        toggle_row("region", "Only a box", false,
                   "Blur only a box of the picture (or everything but it, with invert)."),
        number_row("region_left", "Box left", 0, 1, "", 0,
                   "How far in from the left edge the box starts."),
        number_row("region_top", "Box top", 0, 1, "", 0,
                   "How far down from the top edge the box starts."),
        number_row("region_right", "Box right", 0, 1, "", 0,
                   "How far in from the right edge the box ends."),
        number_row("region_bottom", "Box bottom", 0, 1, "", 0,
                   "How far up from the bottom edge the box ends."),
        number_row("feather", "Feather", 0, 0.5, "", 0,
                   "How softly the box's edge blends, as a share of the picture."),
        number_row("feather_shift", "Feather shift", -1, 1, "", 0,
                   "Moves the soft edge out (above 0) or in, in feather widths."),
        toggle_row("invert", "Invert", false, "Blur everything but the box."),
    };
}

// tandra.filter.shadow
std::vector<SettingDef> rows_shadow() {
    return {
        number_row("distance", "Distance", 0, 400, "px", 10,
                   "How far the shadow falls from the picture, in its pixels."),
        number_row("angle", "Direction", 0, 359, "°", 45,
                   "Where the shadow falls: 0 right, 90 down, 180 left, 270 up."),
        number_row("softness", "Softness", 0, 200, "px", 12, "How soft its edge is."),
        number_row("opacity", "Opacity", 0, 1, "", 0.6, "0 (invisible) to 1 (solid)."),
        color_row("color", "Color", "#000000", "The shadow's color."),
        choice_row("placement", "Placement", {"outer", "inner"}, "outer",
                   "outer: falls behind the picture, past its edges; inner: cast by the edge into "
                   "the shape, over the picture."),
    };
}

// tandra.filter.glow
std::vector<SettingDef> rows_glow() {
    return {
        number_row("size", "Size", 0, 200, "px", 16,
                   "How far the glow reaches, in the picture's pixels."),
        number_row("strength", "Strength", 0, 1, "", 0.8, "How bright it is."),
        color_row("color", "Color", "#ffebb3", "The glow's color."),
        choice_row(
            "placement", "Placement", {"outer", "inner"}, "outer",
            "outer: around the picture, behind it; inner: in from the edge, over the picture."),
    };
}

// tandra.filter.outline
std::vector<SettingDef> rows_outline() {
    return {
        choice_row("mode", "Position", {"outer", "inner", "both"}, "outer",
                   "outer: around the shape; inner: inside its edge; both: centered on the edge, "
                   "half each way."),
        number_row("width", "Width", 0, 96, "px", 4,
                   "How thick the outline is, in the picture's pixels (it scales with the layer)."),
        color_row("color", "Color", "#ffffff",
                  "The outline's color; with an alpha (#rrggbbaa) it's see-through."),
        number_row("opacity", "Opacity", 0, 1, "", 1, "0 (invisible) to 1 (solid)."),
        number_row("softness", "Softness", 0, 24, "px", 0,
                   "Feathers the outline's edge; 0 is crisp."),
    };
}

// tandra.filter.neon
std::vector<SettingDef> rows_neon() {
    return {
        choice_row("color_from", "Color", {"layer", "color", "gradient"}, "layer",
                   "layer: the picture's own colors; color: one color; gradient: color to color2 "
                   "across it, toward angle."),
        color_row("color", "Tube color", "#39ff6a",
                  "The tube's color when color_from is color, and where a gradient starts."),
        color_row("color2", "Gradient to", "#3de7ff", "Where a gradient ends."),
        number_row("angle", "Gradient direction", 0, 359, "°", 0,
                   "Which way the gradient runs: 0 left to right, 90 top to bottom."),
        choice_row("tube", "Tube from", {"filled", "outline"}, "filled",
                   "filled: the shape itself is the tube (script text's strokes each lit as "
                   "tubes); outline: a tube along its edge alone."),
        number_row("width", "Tube width", 1, 96, "px", 12,
                   "In the picture's pixels: a filled shape's core is lit at half of it in from "
                   "the edge; around an outline's tube, how wide its light is."),
        number_row("thickness", "Tube thickness", 1.5, 12, "px", 3,
                   "An outline tube's glass, in the picture's pixels: thin, as real neon is."),
        number_row("core", "Core brightness", 0, 1, "", 0.7,
                   "How white-hot the middle of the tube is; its edges keep the color."),
        number_row("glow", "Glow", 0, 200, "px", 16,
                   "How far the light around it reaches, in the picture's pixels."),
        number_row("strength", "Glow strength", 0, 1, "", 0.8,
                   "How bright the light around it is."),
        toggle_row("flicker_on", "Flicker on", false,
                   "When it comes on air it flickers on over 0.6 to 1.2 s, like neon striking, "
                   "then holds steady (at most 3 flashes a second)."),
        choice_row(
            "idle_flicker", "Idle flicker", {"off", "rare", "occasional", "lively"}, "off",
            "Now and then, while steady, it dims 10 to 25% for a moment: rare about once a minute, "
            "occasional every 30 s, lively every 15 s. Never off, at most once a second."),
    };
}

// tandra.filter.mask
std::vector<SettingDef> rows_mask() {
    return {
        path_row("file", "Picture", "The mask picture: a full path to an image file."),
        choice_row("kind", "Kind", {"alpha", "color", "multiply", "add", "subtract"}, "alpha",
                   "alpha: the picture's transparency cuts; color: its brightness cuts; or blend "
                   "it by multiply, add or subtract."),
        number_row("opacity", "Opacity", 0, 1, "", 1, "0 (invisible) to 1 (solid)."),
        color_row("color", "Color", "#ffffff",
                  "Tints the source first (white leaves it as it is)."),
        toggle_row("stretch", "Stretch", false,
                   "Stretch the picture over the source instead of fitting it inside."),
    };
}

// tandra.filter.crop
std::vector<SettingDef> crop_sides_rows() {
    return {
        toggle_row("absolute", "Box", false,
                   "Crop to a box (left, top, width, height) instead of cutting each side."),
        number_row("left", "Left", -4096, 8192, "px", 0,
                   "Pixels cut from this side; below zero adds empty space."),
        number_row("top", "Top", -4096, 8192, "px", 0,
                   "Pixels cut from this side; below zero adds empty space."),
        number_row("right", "Right", -4096, 8192, "px", 0,
                   "Pixels cut from this side; below zero adds empty space."),
        number_row("bottom", "Bottom", -4096, 8192, "px", 0,
                   "Pixels cut from this side; below zero adds empty space."),
    };
}

// tandra.filter.crop
std::vector<SettingDef> crop_box_rows() {
    return {
        number_row("left", "X", -4096, 8192, "px", 0, "Where the box starts, from the left."),
        number_row("top", "Y", -4096, 8192, "px", 0, "Where the box starts, from the top."),
        number_row("width", "Width", 1, 8192, "px", 1920, "The box's width."),
        number_row("height", "Height", 1, 8192, "px", 1080, "The box's height."),
    };
}

// tandra.filter.gain
std::vector<SettingDef> rows_gain() {
    return {
        number_row("db", "Gain", -30, 30, "dB", 0, "A fixed boost or cut, before the fader."),
    };
}

// tandra.filter.noise_gate
std::vector<SettingDef> rows_noise_gate() {
    return {
        number_row("open_db", "Opens above", -96, 0, "dB", -26,
                   "Sound louder than this opens the gate."),
        number_row("close_db", "Closes below", -96, 0, "dB", -32,
                   "Keep this lower than open_db so quiet words don't flutter."),
        number_row("attack_ms", "Attack", 0, 10000, "ms", 25, "How fast it opens."),
        number_row("hold_ms", "Hold", 0, 10000, "ms", 200,
                   "How long it stays open after you stop."),
        number_row("release_ms", "Release", 0, 10000, "ms", 150, "How fast it fades shut."),
    };
}

// tandra.filter.bg_removal
std::vector<SettingDef> rows_bg_removal() {
    return {
        number_row("threshold", "Threshold", 0, 1, "", 0.5,
                   "How sure Studio must be that a pixel is you. Higher removes more."),
        number_row("softness", "Edge softness", 0.001, 1, "", 0.1,
                   "How far below the threshold the edge fades in."),
        number_row("interval", "Every", 1, 30, "frames", 1,
                   "Finds you every so many frames and keeps the last outline between (higher "
                   "costs less)."),
        choice_row(
            "background", "Background", {"transparent", "blur", "color"}, "transparent",
            "What takes the background's place: nothing, the background blurred, or a color."),
        number_row("blur_radius", "Background blur", 0, 400, "px", 24,
                   "How blurred the background is, when it's blurred."),
        color_row("color", "Background color", "#00b040",
                  "The color behind you, when the background is a color."),
        choice_row(
            "edges", "Edges", {"detailed", "fast"}, "detailed",
            "detailed: follows your own edges (hair, shoulders) closely; fast: a smooth outline."),
        choice_row("quality", "Quality", {"standard", "high"}, "standard",
                   "standard: the lighter network; high: a larger network that finds your outline "
                   "more closely (arms, hands), at a few times the graphics cost."),
    };
}

// tandra.filter.shader
std::vector<SettingDef> shader_rows() {
    return {
        choice_row("shader", "Shader",
                   {"rounded_rect", "pulse", "border", "blink", "rgb_split", "scan_lines",
                    "gradient", "zoom", "swirl", "simple_gradient", "file"},
                   "rounded_rect", "One of Studio's shaders, or file for your own WGSL file."),
        path_row("file", "Shader file",
                 "Your own shader, a full path to a .wgsl file, when shader is file."),
    };
}

// tandra.filter.develop
std::vector<SettingDef> rows_develop() {
    return {
        number_row("duration", "Develops in", 0.2, 60, "s", 3,
                   "How long from blank to the picture."),
        number_row("warmth", "Warmth", 0, 1, "", 0.5,
                   "How warm and rich the color is while it comes in."),
        number_row("haze", "Starts blank", 0, 1, "", 0.9,
                   "How milky it starts: 1 shows nothing at first."),
        number_row("delay", "Starts after", 0, 30, "s", 0,
                   "How long it stays blank first, such as while a Toss & land plays, so it lands "
                   "and then develops."),
        choice_row("trigger", "Develops when", {"on_air", "shown", "replay"}, "on_air",
                   "on_air: each time it comes on air; shown: in any picture Studio draws, the "
                   "Studio-mode preview too; replay: only when an automation's Replay a filter "
                   "step plays it, showing the finished picture until then. With any of these, a "
                   "Replay a filter step develops it again from blank, and a Rewind a filter step "
                   "holds it blank until that replay."),
    };
}

// tandra.filter.ambient
std::vector<SettingDef> rows_ambient() {
    return {
        sources_row("follow", "Follows",
                    "The sources or scenes whose color it takes on (capture cards, a game, a "
                    "camera; a scene by whatever's showing in it). Ids or names."),
        number_row("strength", "Strength", 0, 1, "", 0.6,
                   "How much of the way to the followed color: 0 leaves the picture as it is."),
        number_row("ease", "Ease", 0.1, 60, "s", 3,
                   "How long it takes to drift to a new color. It never snaps."),
        number_row("ceiling", "Brightness ceiling", 0, 1, "", 0.15,
                   "Nothing in the layer gets lighter than this (0.15 is a 15% gray), whatever it "
                   "follows."),
        number_row("saturation", "Saturation cap", 0, 1, "", 0.6,
                   "The most colorful the tint may be."),
        choice_row(
            "pick", "Color from", {"vivid", "average"}, "vivid",
            "vivid: the picture's most colorful parts count most; average: all of it alike."),
        choice_row("spread", "Spread", {"average", "by_position"}, "average",
                   "average: what it follows is averaged into one color all over; by_position: "
                   "each one colors the part of the layer nearest where it is on the canvas (a "
                   "split screen's two sides)."),
        number_row("blend", "Blend width", 0, 1, "", 0.25,
                   "by_position: how wide the zone where two colors meet is, as a share of the "
                   "canvas's width (0 a hard edge)."),
    };
}

// tandra.filter.scroll
std::vector<SettingDef> rows_scroll() {
    return {
        number_row("speed_x", "Horizontal speed", -500, 500, "px/s", 0,
                   "How fast the picture moves across, in its own pixels per second: above 0 to "
                   "the left, below 0 to the right."),
        number_row("speed_y", "Vertical speed", -500, 500, "px/s", 0,
                   "How fast the picture moves up and down, in its own pixels per second: above 0 "
                   "up, below 0 down."),
        toggle_row("limit_cx", "Limit width", false,
                   "Make the layer cx pixels wide instead of the picture's width, showing that "
                   "much of it at 1:1."),
        integer_row("cx", "Width", 1, 8192, 100,
                    "The layer's width in pixels, when limit_cx is on."),
        toggle_row("limit_cy", "Limit height", false,
                   "Make the layer cy pixels high instead of the picture's height, showing that "
                   "much of it at 1:1."),
        integer_row("cy", "Height", 1, 8192, 100,
                    "The layer's height in pixels, when limit_cy is on."),
        toggle_row("loop", "Loop", true,
                   "Wrap around seamlessly (a tiling background). Off, the picture slides away "
                   "once, leaving transparency, each time it comes on."),
    };
}
// The looks' own rows after "effect" and "amount".
std::vector<SettingDef> effect_look_rows(std::string_view look) {
    const auto size = [](double minimum, double maximum, std::string unit, double fallback,
                         std::string description) {
        return number_row("size", "Size", minimum, maximum, std::move(unit), fallback,
                          std::move(description));
    };
    if (look == "posterize") {
        return {size(2, 16, "", 4, "Shades per color. Fewer is bolder.")};
    }
    if (look == "pixelate") {
        return {size(2, 96, "px", 16, "Block size, in pixels.")};
    }
    if (look == "fisheye") {
        return {size(0, 1, "", 0.6, "How much it bulges.")};
    }
    if (look == "wave") {
        return {size(0, 1, "", 0.3, "How strongly it waves.")};
    }
    if (look == "shake") {
        return {size(1, 40, "px", 6, "How far it jolts, in pixels.")};
    }
    if (look == "pulse") {
        return {size(0.2, 10, "s", 1.6, "One breath in and out, in seconds.")};
    }
    if (look == "rainbow") {
        return {size(0.5, 60, "s", 6, "Once around the color wheel, in seconds.")};
    }
    if (look == "reveal") {
        return {size(0.3, 30, "s", 3, "Shown left to right, held, then again, in seconds.")};
    }
    if (look == "shine") {
        return {size(0.3, 10, "s", 2.5, "How often the light crosses, in seconds."),
                color_row("color", "Light", "#fff2d1", "The look's color.")};
    }
    if (look == "tint") {
        return {color_row("color", "Color", "#9e33ff", "The look's color.")};
    }
    if (look == "hologram") {
        return {color_row("color", "Light", "#59f2ff", "The look's color.")};
    }
    if (look == "duotone") {
        return {color_row("color", "Shadows", "#210d59", "The look's color."),
                color_row("color2", "Highlights", "#ff73bf", "The look's second color.")};
    }
    return {};
}

std::vector<SettingDef> effect_rows(std::string_view variant) {
    std::vector<SettingDef> rows = effect_generic_rows();
    if (variant.empty()) {
        return rows;
    }
    rows.resize(2);
    for (SettingDef& row : effect_look_rows(variant)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SettingDef> crop_rows(std::string_view variant, bool box) {
    std::vector<SettingDef> rows = crop_sides_rows();
    if (variant == "both") {
        for (SettingDef& row : crop_box_rows()) {
            if (row.key == "width" || row.key == "height") {
                rows.push_back(std::move(row));
            }
        }
        return rows;
    }
    if (box) {
        rows.resize(1);
        for (SettingDef& row : crop_box_rows()) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<SettingDef> color_grade_rows() {
    const std::pair<const char*, const char*> channels[] = {
        {"_r", "red"}, {"_g", "green"}, {"_b", "blue"}};
    const struct {
        const char* key;
        const char* label;
        double minimum;
        double maximum;
        double fallback;
        const char* description;
    } bases[] = {
        {"lift", "Lift", -10, 1, 0,
         "Raises the darkest parts toward white (StreamFX's lift, 1 = 100%)."},
        {"gamma", "Gamma", -10, 10, 0, "Brightens (above 0) or darkens the middle tones."},
        {"gain", "Gain", -10, 10, 1, "Multiplies every value (1 leaves it)."},
        {"offset", "Offset", -10, 10, 0, "Adds to every value."},
    };
    std::vector<SettingDef> rows;
    for (const auto& base : bases) {
        rows.push_back(number_row(base.key, base.label, base.minimum, base.maximum, "",
                                  base.fallback, base.description));
        for (const auto& [suffix, channel] : channels) {
            rows.push_back(number_row(std::string(base.key) + suffix,
                                      std::string(base.label) + " (" + channel + ")", base.minimum,
                                      base.maximum, "", base.fallback,
                                      std::string(base.label) + " for " + channel + " only."));
        }
    }
    rows.push_back(choice_row("tint_detection", "Tint by", {"hsv", "hsl", "luma"}, "luma",
                              "How brightness picks shadows, midtones and highlights: HSV value, "
                              "HSL lightness, or luma."));
    rows.push_back(choice_row("tint_mode", "Tint curve", {"linear", "exp", "exp2", "log", "log10"},
                              "linear",
                              "How brightness spreads across shadows, midtones and highlights."));
    rows.push_back(number_row("tint_exponent", "Tint exponent", 0, 10, "", 1.5,
                              "The exp and exp2 curves' strength."));
    const std::pair<const char*, const char*> tones[] = {
        {"shadow", "Shadows"}, {"midtone", "Midtones"}, {"highlight", "Highlights"}};
    for (const auto& [tone, label] : tones) {
        std::string lower = label;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        for (const auto& [suffix, channel] : channels) {
            rows.push_back(number_row(
                std::string("tint_") + tone + suffix,
                std::string(label) + " tint (" + channel + ")", 0, 10, "", 1,
                std::string("How much ") + channel + " the " + lower + " keep (1 leaves it)."));
        }
    }
    rows.push_back(
        number_row("hue", "Hue", -180, 180, "°", 0, "Turns every color around the color wheel."));
    rows.push_back(
        number_row("saturation", "Saturation", 0, 10, "", 1, "0 is black and white; 1 leaves it."));
    rows.push_back(
        number_row("lightness", "Lightness", 0, 10, "", 1, "Multiplies brightness; 1 leaves it."));
    rows.push_back(
        number_row("contrast", "Contrast", 0, 10, "", 1, "Around middle gray; 1 leaves it."));
    return rows;
}

double bound_value(const ShaderBound& bound, double fallback) {
    if (const auto* d = std::get_if<double>(&bound)) {
        return *d;
    }
    if (const auto* i = std::get_if<int64_t>(&bound)) {
        return static_cast<double>(*i);
    }
    return fallback;
}

// "#rrggbb", or "#rrggbbaa" when the alpha is not full.
std::string color_text(const Rgba& color) {
    const auto channel = [](float value) {
        const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
        return static_cast<unsigned>(std::clamp(std::round(clamped * 255.0), 0.0, 255.0));
    };
    char text[10];
    const unsigned alpha = channel(color.a);
    if (alpha == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.r), channel(color.g),
                      channel(color.b));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channel(color.r), channel(color.g),
                      channel(color.b), alpha);
    }
    return text;
}

SettingDef parameter_row(const ShaderParam& param) {
    std::string description =
        param.help.empty() ? "The shader's " + param.name + " setting." : param.help;
    const std::optional<std::string> unit = shader_unit(param.unit);
    switch (param.kind) {
        case ShaderParamKind::float_: {
            const double* value = std::get_if<double>(&param.default_value);
            return SettingDef{setting_kinds::Number{bound_value(param.min, -INFINITY),
                                                    bound_value(param.max, INFINITY), unit},
                              param.name, param.label, std::move(description),
                              value != nullptr ? number_default(*value) : json::Value()};
        }
        case ShaderParamKind::int_: {
            const int64_t* value = std::get_if<int64_t>(&param.default_value);
            return SettingDef{setting_kinds::Number{bound_value(param.min, -INFINITY),
                                                    bound_value(param.max, INFINITY), unit},
                              param.name, param.label, std::move(description),
                              value != nullptr ? json::Value(*value) : json::Value()};
        }
        case ShaderParamKind::bool_: {
            const bool* value = std::get_if<bool>(&param.default_value);
            return SettingDef{setting_kinds::Toggle{}, param.name, param.label,
                              std::move(description),
                              value != nullptr ? json::Value(*value) : json::Value()};
        }
        case ShaderParamKind::color:
            break;
    }
    const Rgba* value = std::get_if<Rgba>(&param.default_value);
    return SettingDef{setting_kinds::Color{}, param.name, param.label, std::move(description),
                      value != nullptr ? json::Value(color_text(*value)) : json::Value()};
}

std::optional<std::string> read_utf8_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = byte < 0x80         ? 1
                              : (byte >> 5) == 6  ? 2
                              : (byte >> 4) == 14 ? 3
                              : (byte >> 3) == 30 ? 4
                                                  : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                return std::nullopt;
            }
        }
        i += length;
    }
    return text;
}

std::vector<SettingDef> shader_type_rows(std::string_view variant) {
    std::vector<SettingDef> rows = shader_rows();
    for (SettingDef& row : shader_parameter_defs(variant)) {
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

const std::vector<FilterType>& filter_types() {
    static const std::vector<FilterType> types = {
        {"tandra.filter.chroma_key", "Remove background"},
        {"tandra.filter.color_correction", "Color correction"},
        {"tandra.filter.freeze", "Freeze frame"},
        {"tandra.filter.effect", "Effect"},
        {"tandra.filter.blur", "Blur"},
        {"tandra.filter.shadow", "Drop shadow"},
        {"tandra.filter.glow", "Glow"},
        {"tandra.filter.outline", "Outline"},
        {"tandra.filter.neon", "Neon"},
        {"tandra.filter.mask", "Image mask"},
        {"tandra.filter.crop", "Crop"},
        {"tandra.filter.gain", "Gain"},
        {"tandra.filter.noise_gate", "Noise gate"},
        {"tandra.filter.noise_suppress", "Noise suppression"},
        {"tandra.filter.bg_removal", "Background removal"},
        {"tandra.filter.shader", "Shader"},
        {"tandra.filter.color_grade", "Color grading"},
        {"tandra.filter.develop", "Instant film"},
        {"tandra.filter.ambient", "Ambient match"},
        {"tandra.filter.scroll", "Scroll"},
    };
    return types;
}

std::optional<std::vector<SettingDef>> filter_setting_defs(std::string_view type_id,
                                                           std::string_view variant, bool box) {
    if (type_id == "tandra.filter.chroma_key")
        return rows_chroma_key();
    if (type_id == "tandra.filter.color_correction")
        return rows_color_correction();
    if (type_id == "tandra.filter.freeze")
        return std::vector<SettingDef>{};
    if (type_id == "tandra.filter.effect")
        return effect_rows(variant);
    if (type_id == "tandra.filter.blur")
        return rows_blur();
    if (type_id == "tandra.filter.shadow")
        return rows_shadow();
    if (type_id == "tandra.filter.glow")
        return rows_glow();
    if (type_id == "tandra.filter.outline")
        return rows_outline();
    if (type_id == "tandra.filter.neon")
        return rows_neon();
    if (type_id == "tandra.filter.mask")
        return rows_mask();
    if (type_id == "tandra.filter.crop")
        return crop_rows(variant, box);
    if (type_id == "tandra.filter.gain")
        return rows_gain();
    if (type_id == "tandra.filter.noise_gate")
        return rows_noise_gate();
    if (type_id == "tandra.filter.noise_suppress")
        return std::vector<SettingDef>{};
    if (type_id == "tandra.filter.bg_removal")
        return rows_bg_removal();
    if (type_id == "tandra.filter.shader")
        return shader_type_rows(variant);
    if (type_id == "tandra.filter.color_grade")
        return color_grade_rows();
    if (type_id == "tandra.filter.develop")
        return rows_develop();
    if (type_id == "tandra.filter.ambient")
        return rows_ambient();
    if (type_id == "tandra.filter.scroll")
        return rows_scroll();
    return std::nullopt;
}

std::vector<SettingDef> filter_catalogue_form(std::string_view type_id) {
    if (type_id == "tandra.filter.crop") {
        return filter_setting_defs(type_id, "both", false).value();
    }
    if (type_id == "tandra.filter.shader") {
        std::vector<SettingDef> rows = shader_rows();
        std::set<std::string, std::less<>> keys;
        for (const SettingDef& row : rows) {
            keys.insert(row.key);
        }
        const auto& choice = std::get<setting_kinds::Choice>(rows.front().kind);
        const std::vector<std::string> options = choice.options;
        for (const std::string& shader : options) {
            if (shader == "file") {
                continue;
            }
            for (SettingDef& row : shader_parameter_defs(shader)) {
                if (keys.insert(row.key).second) {
                    rows.push_back(std::move(row));
                }
            }
        }
        return rows;
    }
    return filter_setting_defs(type_id, "", false).value_or(std::vector<SettingDef>{});
}

std::vector<SettingDef> shader_parameter_defs(std::string_view shader) {
    std::optional<std::string> text;
    if (shader.size() >= 5 && shader.starts_with("file:")) {
        text = read_utf8_file(std::string(shader.substr(5)));
    } else if (const std::optional<BuiltinShader> builtin = builtin_shader(shader)) {
        text = std::string(builtin->source);
    }
    if (!text) {
        return {};
    }
    const auto header = parse_shader_params(*text);
    if (!header) {
        return {};
    }
    std::vector<SettingDef> rows;
    for (const ShaderParam& param : header->params) {
        rows.push_back(parameter_row(param));
    }
    return rows;
}

std::optional<std::string> shader_unit(const std::optional<std::string>& unit) {
    if (!unit) {
        return std::nullopt;
    }
    if (*unit == "deg") {
        return "°";
    }
    for (const char* known : {"s", "px", "°", "ms", "dB", "frames"}) {
        if (*unit == known) {
            return *unit;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::control
