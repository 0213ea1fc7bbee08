#pragma once
// The move of a layer that is running now: from the placement, crop and opacity it started at to
// the ones the layer now holds. The target lives in the layer itself, so a move is only its
// start; the layer's geometry at a moment is worked out from the time asked about.

#include <concepts>
#include <cstdint>
#include <optional>

#include "json/record.h"
#include "model/records/layers/crop.h"
#include "model/records/values/easing.h"
#include "model/records/layers/placement.h"

namespace tandra {

struct Motion {
    Placement from_placement;
    CropPx from_crop;
    std::optional<double> from_opacity;  // none: the opacity does not move
    int64_t started_ms = 0;              // milliseconds since the Unix epoch
    uint32_t duration_ms = 0;
    Easing easing;

    friend bool operator==(const Motion&, const Motion&) = default;
};

// The opacity may also be left off the array form; the members after it may not.
template <std::same_as<Motion> Self>
constexpr auto describe(json::As<Self>) {
    using M = Self;
    return json::record(
        "Motion", json::required("from_placement", &M::from_placement),
        json::required("from_crop", &M::from_crop),
        json::optional_defaulted("from_opacity", &M::from_opacity).omit_when(json::when_none),
        json::required("started_ms", &M::started_ms),
        json::required("duration_ms", &M::duration_ms), json::required("easing", &M::easing));
}

// Where a layer is drawn at a moment.
struct ItemGeometry {
    Placement placement;
    CropPx crop;

    friend bool operator==(const ItemGeometry&, const ItemGeometry&) = default;
};

// The layer's placement and crop at `now_ms` while `motion` runs towards `placement` and `crop`;
// those themselves once it has ended. A move between a free placement and the whole canvas
// shows the present placement at once (the crop still moves); a bounds box moves only between
// two boxes of one kind.
ItemGeometry transition_state_at(const Motion& motion, const Placement& placement,
                                 const CropPx& crop, int64_t now_ms);

// The layer's opacity at `now_ms` while `motion` runs towards `opacity`.
double item_opacity_at(const Motion& motion, double opacity, int64_t now_ms);

}  // namespace tandra
