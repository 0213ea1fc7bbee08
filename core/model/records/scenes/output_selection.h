#pragma once
// Which canvas a recording or the replay buffer takes, as the requests that start them give it.

#include <concepts>
#include <cstdint>

#include "json/record.h"

namespace tandra {

enum class OutputCanvas : uint8_t { main, vertical, both };
template <std::same_as<OutputCanvas> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("OutputCanvas", "main", "vertical", "both");
}

struct OutputSelection {
    OutputCanvas canvas = OutputCanvas::main;
    friend bool operator==(const OutputSelection&, const OutputSelection&) = default;
};
template <std::same_as<OutputSelection> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("OutputSelection", json::defaulted("canvas", &Self::canvas));
}

}  // namespace tandra
