#pragma once
// The words of a picture detector's fires and of the state each watched source is in.

#include <concepts>
#include <cstdint>

#include "json/record_describe.h"

namespace tandra {

// Whether a detector's fire is the look appearing or going.
enum class FireKind : uint8_t { enter, exit };

template <std::same_as<FireKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("FireKind", "enter", "exit");
}

// Only written: the status row of one watched source.
enum class DetectionState : uint8_t { unknown, gone, appeared };

template <std::same_as<DetectionState> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("DetectionState", "unknown", "gone", "appeared");
}

}  // namespace tandra
