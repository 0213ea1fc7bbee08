#pragma once
// A text layer's LED look made ready for the LED pass: the lamp pitch (fixed by a dot lettering,
// set as a spacing, or found from the font, measured once per font and size with an engine of
// its own) and the pass's block from the look's settings.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/records/values/rgba.h"
#include "model/sources/node_settings.h"
#include "render/card/shaders/led_text_program.h"
#include "render/lettering/led_signs/lamp_pitch.h"
#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render {

// The ink of "seaox" and "x" set in the key's font with `engine`.
GlyphMetrics measure_glyph_metrics(TextEngine& engine, const AutoPitchKey& key);

// The process's pitch of the key's font: measured on first use with an engine of its own (system
// fonts, made once, used by one caller at a time), then from the cache.
float auto_pitch(const AutoPitchKey& key);

using AutoPitch = std::function<float(const AutoPitchKey&)>;

// A dot lettering's row pitch (7 or 9 rows in 70 % of the size, whole pixels), else the spacing
// in reference heights, else `automatic` of the text's font; always 2 to 256 px.
float led_lamp_pitch(const LedSettings& look, const AutoPitchKey& font, double reference_height,
                     const AutoPitch& automatic = auto_pitch);

// The pass's block for an area of `width` x `height` pixels. A colour of the look's own replaces
// `lamp` (the caller sees it) and lights every lamp in it; else `own_colours` keeps the
// picture's colours. `background` is straight 8-bit RGBA.
LedText led_pass_params(const LedSettings& look, uint32_t width, uint32_t height, float pitch,
                        Rgba& lamp, std::optional<std::array<uint8_t, 4>> background,
                        bool own_colours);

}  // namespace tandra::render
