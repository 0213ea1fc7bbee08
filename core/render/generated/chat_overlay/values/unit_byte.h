#pragma once
// Colour components between the 0..1 range and a byte, the sRGB transfer curves, and the JSON
// and 8-bit forms of a colour property.

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

// Held to 0..1 (NaN counts as 0), then round(x * 255) with halves away from zero.
uint8_t unit_to_byte(float x);

// Each component by unit_to_byte, alpha included.
Rgba8 rgba_to_rgba8(const Rgba& color);

// The sRGB decoding curve; no clamping, negative inputs take the linear branch.
float srgb_to_linear(float c);
// The sRGB encoding curve; negative inputs count as 0, values above 1 stay above 1.
float linear_to_srgb(float c);
float linear_to_srgb_scaled(float c, float k);

// {"t": kind, "v": value}, the typed value's own JSON form; numbers that are not finite are
// written as null.
json::Value property_value_to_tagged_json(const Value& value);

// {"r","g","b","a"}, each component widened, or null when not finite. No clamping.
json::Value color_to_json(const Rgba& color);

// The colour under exactly `name` when it is of kind color, as bytes; nothing otherwise.
std::optional<Rgba8> property_color_rgba8(const PropertyBag& bag, std::string_view name);

}  // namespace tandra::chat_overlay
