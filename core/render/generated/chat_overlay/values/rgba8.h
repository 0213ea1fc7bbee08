#pragma once
// An 8-bit colour: red, green, blue, alpha, straight (not premultiplied). Every 8-bit picture of
// the chat overlay is rows of these from the top, with no row padding.

#include <array>
#include <cstdint>

namespace tandra {

// The same alias the layer pictures use, so the two name one type.
using Rgba8 = std::array<uint8_t, 4>;

}  // namespace tandra
