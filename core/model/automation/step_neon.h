#pragma once
// The step bodies that act on the neon sign of a text or picture source: igniting it or powering
// it down, a burst of light on some of its parts, and its colour mode. Reading checks the form
// only: whether the source carries a sign, whether a palette of that name exists and whether
// palette and holiday fit the mode are decided when the step runs.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

struct StepNeonSign {
    Uuid source;
    NeonOp op = NeonOp::ignite;
    friend bool operator==(const StepNeonSign&, const StepNeonSign&) = default;
};
template <std::same_as<StepNeonSign> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::required("op", &Self::op));
}

// Lights `parts` parts (all of them when the sign has fewer) up and back over `duration_ms`, in
// `color` (a colour text such as "#ff3fb4", kept as given) or else the sign's light-up colours.
struct StepNeonBurst {
    Uuid source;
    uint32_t parts = 0;
    std::optional<std::string> color;
    uint32_t duration_ms = 0;
    friend bool operator==(const StepNeonBurst&, const StepNeonBurst&) = default;
};
template <std::same_as<StepNeonBurst> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("source", &S::source), json::required("parts", &S::parts),
                        json::optional_defaulted("color", &S::color).omit_when(json::when_none),
                        json::required("duration_ms", &S::duration_ms));
}

// Each none leaves the sign's own setting as it is.
struct StepNeonColors {
    Uuid source;
    ColorMode mode = ColorMode::own;
    std::optional<std::string> palette;  // for "cycle" and "light_ups"; "accent": the accent
    std::optional<Holiday> holiday;      // for "holiday"
    std::optional<bool> by_date;         // for "holiday": the season's set by the date
    friend bool operator==(const StepNeonColors&, const StepNeonColors&) = default;
};
template <std::same_as<StepNeonColors> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(
        json::required("source", &S::source), json::required("mode", &S::mode),
        json::optional_defaulted("palette", &S::palette).omit_when(json::when_none),
        json::optional_defaulted("holiday", &S::holiday).omit_when(json::when_none),
        json::optional_defaulted("by_date", &S::by_date).omit_when(json::when_none));
}

}  // namespace tandra
