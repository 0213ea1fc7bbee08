#pragma once
// LED lettering: "cells" reduces the rendered text picture to one texel per lamp (the letters'
// mean straight colour over the lamp's square, and in alpha the share they cover); "dots" draws
// every lamp as a soft disc, lit or dim, with an optional glow between lamps and a background,
// and writes straight alpha. Module "led text", entry points "vs", "cells" and "dots". Groups: 0
// the picture read ("tex": the text picture for cells, the lamp texture for dots), 1 the
// `LedText` record.

#include <array>
#include <cstddef>
#include <string_view>

namespace tandra::render {

// WGSL's uniform layout: five vec4<f32>, 80 bytes.
struct LedText {
    // the text's layout size in pixels; the number of lamp columns and rows
    std::array<float, 4> grid{};
    // pitch (pixels from lamp to lamp), lamp radius (pixels), how visible unlit lamps are,
    // glow strength (0 none)
    std::array<float, 4> look{};
    // glow sigma (pixels), glow reach (lamps), every lamp in the lamp colour (at or above 0.5)
    std::array<float, 4> glow{};
    std::array<float, 4> color{};       // lamp colour (linear, straight), the look's opacity
    std::array<float, 4> background{};  // linear, with its alpha
};
static_assert(sizeof(LedText) == 80);
static_assert(offsetof(LedText, look) == 16);
static_assert(offsetof(LedText, glow) == 32);
static_assert(offsetof(LedText, color) == 48);
static_assert(offsetof(LedText, background) == 64);

// The glow reaches at most this many lamps each way, whatever `glow.y` asks: a reach from
// settings never makes one pixel read thousands of lamps. Cut in the program and by the pass.
inline constexpr int led_glow_reach_cap = 8;

std::string_view led_text_wgsl();

// The input overlay's plain textured quad: "vs" takes a position (clip space) and a texture
// coordinate, "fs" writes the straight-alpha picture premultiplied. Group 0: the picture.
std::string_view input_overlay_wgsl();

}  // namespace tandra::render
