#pragma once
// Snapping neon palette colours to what their six-digit hex text says, so a palette stored,
// written and read back keeps exactly the colours it was given. Palettes pass through here
// after their colours are checked (1 to 12, every channel finite), before they are stored.

#include <span>
#include <vector>

#include "model/records/sources/neon_records.h"

namespace tandra {

// Each colour written as "#rrggbb" and read back: per channel round(clamp(c, 0, 1) * 255) / 255.
// Same length and order as the input.
std::vector<ColorTriple> quantise_neon_colours(std::span<const ColorTriple> colours);

}  // namespace tandra
