#pragma once
// A layer's rendered letters turned into an LED board in two passes of the LED program: "cells"
// into a target of one texel per lamp ("led lamps"), then "dots" at the picture's size ("led
// text"). Recorded into the frame's encoder; never fails.

#include <cstdint>

#include "render/card/shaders/led_text_program.h"
#include "render/passes/filter_passes/filter_pass.h"

namespace tandra::render {

// The lamps across and down as whole counts: negative or not a number 0, past the largest pass
// side that side.
struct LampGrid {
    uint32_t columns = 0;
    uint32_t rows = 0;
    friend bool operator==(const LampGrid&, const LampGrid&) = default;
};
LampGrid lamp_grid(const LedText& params);

// The block as the program reads it: the glow reach cut to 0 ... `led_glow_reach_cap` (a reach
// that is not a number is 0); everything else as given.
LedText led_text_block(const LedText& params);

// `picture` is the layer's picture in the picture layout, `width` x `height` its output size
// (returned as given; a side of 0 draws one pixel). The board holds straight alpha (kind 0). A
// refused block upload draws with every parameter 0: nothing visible.
PassOutput led_text_pass(PassRenderer& renderer, WGPUCommandEncoder encoder,
                         WGPUBindGroup picture, uint32_t width, uint32_t height,
                         const LedText& params);

}  // namespace tandra::render
