#pragma once
// The kinds of canvas a streaming platform of the catalogue accepts. Not the project's canvas
// role, which has a third kind carrying a number.

#include <concepts>
#include <cstdint>
#include <span>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

enum class PlatformCanvas : uint8_t { main, vertical };

template <std::same_as<PlatformCanvas> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("PlatformCanvas", "main", "vertical");
}

// The names in list order, never sorted.
json::Value platform_canvases_to_json(std::span<const PlatformCanvas> canvases);

}  // namespace tandra
