#pragma once
// The printed forms of the render value records. They enter change signatures and picture cache
// keys, so equal records print equal texts and any changed field changes the text. One line: a
// record as `Name { field: value, ... }` in declared order, a variant as its name with its
// payload in parentheses, lists in [ ], pairs in ( ), optional values as None or Some(...), texts
// quoted with escapes, UUIDs in their 36-character lower-case form. Floats print in their shortest
// form that reads back, a whole number with ".0", with an exponent from 1e16 up and below 1e-4.

#include <cstdint>
#include <optional>
#include <string>

#include "model/records/values/property_value.h"
#include "model/records/values/rgba.h"
#include "model/sources/node_settings.h"
#include "render/common/colours/gradient_fill.h"
#include "render/generated/chat_overlay/services/text_outline.h"

namespace tandra::render {

// The float forms alone: 2.5, 12.0, 1e16, 1e-5, -0.0, NaN, inf, -inf.
std::string float_debug_text(double v);
std::string float_debug_text(float v);

// "Rgba { r: 1.0, g: 0.5, b: 0.0, a: 1.0 }".
std::string debug_text(const Rgba& color);
// Bool(true), Int(-5), Float(2.0), Vec2([1920.0, 1080.0]), Rect([..]), Color(Rgba { .. }),
// Enum("fit"), Text("a"), Path("a"), Url("a"), NodeRef(None), NodeRef(Some(uuid)), Opaque(json).
std::string debug_text(const Value& value);
// "LedText { spacing: None, dot: 0.72, ghost: 0.06, glow: 0.45, glow_size: 2.5, color: None,
// lettering: Smooth }".
std::string debug_text(const LedSettings& led);
// "Fill { kind: Conic, angle: 90.0, colors: [[255, 0, 0, 255], ..], midpoints: [],
// linear_light: false }"; each colour a packed word with red in the lowest byte.
std::string debug_text(const GradientFill& fill);
// "TextOutline { width: 2.0, color: [0, 0, 0, 255] }".
std::string debug_text(const chat_overlay::TextOutline& outline);

// The picture sizes of one neon sign frame: the margin, the padded picture, and its half and
// quarter (each side halved rounding up, at least 1).
struct NeonSignSizes {
    uint32_t pad = 0;
    uint32_t out_width = 0;
    uint32_t out_height = 0;
    uint32_t half_width = 0;
    uint32_t half_height = 0;
    uint32_t quarter_width = 0;
    uint32_t quarter_height = 0;
    friend bool operator==(const NeonSignSizes&, const NeonSignSizes&) = default;
};

// Nothing when a padded side does not fit 32 bits.
std::optional<NeonSignSizes> neon_sign_sizes(uint32_t width, uint32_t height, uint32_t pad);
// "Sizes { pad: 8, out: (416, 116), half: (208, 58), quarter: (104, 29) }".
std::string debug_text(const NeonSignSizes& sizes);

}  // namespace tandra::render
