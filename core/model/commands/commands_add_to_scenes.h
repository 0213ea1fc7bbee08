#pragma once
// The command that puts one layer into several scenes at once, on one canvas.

#include <concepts>
#include <cstdint>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/layers/item.h"

namespace tandra {

// Where each copy goes in its frame: as the sender placed it, centred, or centred and fitted
// to the whole frame.
enum class ScenePlacement : uint8_t { as_given, centered, fit };
template <std::same_as<ScenePlacement> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<ScenePlacement>("ScenePlacement", "as_given", "centered", "fit");
}

namespace commands {

// The first copy keeps the layer's id, the others get fresh ones; none is linked to another.
struct AddToScenes {
    Item item;
    std::vector<Uuid> scenes;
    Uuid canvas;
    ScenePlacement place = ScenePlacement::as_given;
    friend bool operator==(const AddToScenes&, const AddToScenes&) = default;
};
template <std::same_as<AddToScenes> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("canvas", &C::canvas), json::required("scenes", &C::scenes),
                        json::required("item", &C::item), json::defaulted("place", &C::place));
}

}  // namespace commands

}  // namespace tandra
