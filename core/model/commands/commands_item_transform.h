#pragma once
// Commands that move, size and crop one layer, lock it over the whole frame and free it again;
// and the checks and the building of a move they share with the other commands that place layers.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>

#include "base/clock.h"
#include "base/uuid.h"
#include "json/record.h"
#include "model/commands/command_error.h"
#include "model/records/layers/crop.h"
#include "model/records/values/easing.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_location.h"
#include "model/records/layers/item_motion.h"
#include "model/records/layers/placement.h"
#include "model/records/layers/transform.h"

namespace tandra {

// Only the checks below read the state; the records need not see it.
struct ModelState;

namespace commands {

// Replaces the layer's free placement; a running move stops at once.
struct SetTransform {
    Uuid item;
    Transform transform;
    friend bool operator==(const SetTransform&, const SetTransform&) = default;
};
template <std::same_as<SetTransform> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("transform", &Self::transform));
}

struct SetCrop {
    Uuid item;
    CropPx crop;
    friend bool operator==(const SetCrop&, const SetCrop&) = default;
};
template <std::same_as<SetCrop> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item), json::required("crop", &Self::crop));
}

// Moves the layer by (dx, dy) frame heights, at once or gliding over `duration_ms`.
struct NudgeItem {
    Uuid item;
    double dx = 0;
    double dy = 0;
    uint32_t duration_ms = 0;
    Easing easing{.curve = Curve::cubic, .mode = EaseMode::in_out};
    std::optional<int64_t> started_ms{};  // ms since 1970; none: now
    friend bool operator==(const NudgeItem&, const NudgeItem&) = default;
};
template <std::same_as<NudgeItem> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("dx", &C::dx),
        json::defaulted("dy", &C::dy), json::defaulted("duration_ms", &C::duration_ms),
        json::defaulted("easing", &C::easing),
        json::optional_defaulted("started_ms", &C::started_ms));
}

// Makes the layer fill its frame, pinned at the front, where nothing may move it.
struct LockFullCanvas {
    Uuid item;
    friend bool operator==(const LockFullCanvas&, const LockFullCanvas&) = default;
};
template <std::same_as<LockFullCanvas> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// A locked layer becomes freely placed, still covering the frame exactly.
struct UnlockPlacement {
    Uuid item;
    friend bool operator==(const UnlockPlacement&, const UnlockPlacement&) = default;
};
template <std::same_as<UnlockPlacement> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Moves the layer to a placement, crop and opacity, at once or gliding from where it is seen.
struct MoveToPlacement {
    Uuid item;
    Placement placement;
    CropPx crop;
    uint32_t duration_ms = 0;  // longer than a minute is cut to one
    Easing easing{.curve = Curve::cubic, .mode = EaseMode::in_out};
    std::optional<double> opacity{};  // none: the opacity stays
    friend bool operator==(const MoveToPlacement&, const MoveToPlacement&) = default;
};
template <std::same_as<MoveToPlacement> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("placement", &C::placement),
        json::required("crop", &C::crop), json::required("duration_ms", &C::duration_ms),
        json::defaulted("easing", &C::easing),
        json::optional_defaulted("opacity", &C::opacity).omit_when(json::when_none));
}

}  // namespace commands

// ValueOutOfRange with the first fault: numbers that are not finite, a stretch or scale too
// close to zero, a field of view, depth or skew beyond its limits.
std::expected<void, CommandError> check_transform(const Transform& transform);

// The longest move: longer durations are cut to this.
inline constexpr uint32_t max_motion_ms = 60000;

// Where a layer is seen at a moment: its own targets, or a running move's in-between ones.
struct ShownPosition {
    ItemGeometry geometry;
    double opacity = 1;
};
ShownPosition shown_position_at(const Item& item, int64_t t);

// The move from `from` towards the targets `item` now holds, from `t` on, cut to a minute; none
// for no duration (a jump). The opacity moves only when `from` differs from the target.
std::optional<Motion> motion_towards(const Item& item, ShownPosition from, int64_t t,
                                     uint32_t duration_ms, Easing easing);

// A sender's start time in ms since 1970 (kept within signed 64 bits), or now.
int64_t start_time_ms(std::optional<int64_t> started_ms, const Clock& clock);

// The width over the height of the frame of the layout at `location`.
std::expected<double, CommandError> layout_aspect(const ModelState& state,
                                                  const ItemLocation& location);

}  // namespace tandra
