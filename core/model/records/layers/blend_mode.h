#pragma once
// How a layer is blended over the layers below it.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra {

enum class BlendMode : uint8_t { normal, additive, subtract, screen, multiply, lighten, darken };
template <std::same_as<BlendMode> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("BlendMode", "normal", "additive", "subtract", "screen",
                                 "multiply", "lighten", "darken");
}

}  // namespace tandra
