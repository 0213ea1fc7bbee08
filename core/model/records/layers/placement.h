#pragma once
// Where an item's picture goes on its canvas: freely, through a transform, or over the whole
// canvas. Tagged by "kind".

#include <concepts>
#include <variant>

#include "json/record.h"
#include "model/records/layers/transform.h"

namespace tandra {

struct Free {
    Transform transform;

    friend bool operator==(const Free&, const Free&) = default;
};
template <std::same_as<Free> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("transform", &Self::transform));
}

struct FullCanvas {
    friend bool operator==(const FullCanvas&, const FullCanvas&) = default;
};

using Placement = std::variant<Free, FullCanvas>;
template <std::same_as<Placement> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "Placement", "kind", json::struct_variant<Free>("free", "Free"),
        json::unit_variant<FullCanvas>("full_canvas", "FullCanvas"));
}

}  // namespace tandra
