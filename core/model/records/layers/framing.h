#pragma once
// A saved framing of a layer: a placement, crop and (optionally) opacity it can be moved back
// to, with the duration and feel of that move.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/crop.h"
#include "model/records/values/easing.h"
#include "model/records/layers/placement.h"

namespace tandra {

struct Framing {
    Uuid id;
    std::string name;  // as the user typed it, any text
    Placement placement;
    CropPx crop;
    std::optional<double> opacity;  // none: the framing leaves the opacity alone
    uint32_t duration_ms = 0;
    Easing easing;

    friend bool operator==(const Framing&, const Framing&) = default;
};

// The opacity may also be left off the array form; the members after it may not.
template <std::same_as<Framing> Self>
constexpr auto describe(json::As<Self>) {
    using F = Self;
    return json::record(
        "Framing", json::required("id", &F::id), json::required("name", &F::name),
        json::required("placement", &F::placement), json::required("crop", &F::crop),
        json::optional_defaulted("opacity", &F::opacity).omit_when(json::when_none),
        json::required("duration_ms", &F::duration_ms), json::required("easing", &F::easing));
}

}  // namespace tandra
