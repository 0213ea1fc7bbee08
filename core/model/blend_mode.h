#pragma once
// How a layer is blended over the layers below it.

#include <cstdint>

#include "json/json.h"

namespace tandra {

enum class BlendMode : uint8_t { normal, additive, subtract, screen, multiply, lighten, darken };
constexpr auto describe(json::As<BlendMode>) {
    return json::unit_enum<BlendMode>("BlendMode", "normal", "additive", "subtract", "screen",
                                      "multiply", "lighten", "darken");
}

}  // namespace tandra
