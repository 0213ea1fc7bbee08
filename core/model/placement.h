#pragma once
// Where an item's picture goes on its canvas: freely, through a transform, or over the whole
// canvas. Tagged by "kind".

#include <variant>

#include "json/json.h"
#include "model/transform.h"

namespace tandra {

struct Free {
    Transform transform;

    friend bool operator==(const Free&, const Free&) = default;
};
constexpr auto describe(json::As<Free>) {
    return json::fields(json::required("transform", &Free::transform));
}

struct FullCanvas {
    friend bool operator==(const FullCanvas&, const FullCanvas&) = default;
};

using Placement = std::variant<Free, FullCanvas>;
constexpr auto describe(json::As<Placement>) {
    return json::internally_tagged<Placement>(
        "Placement", "kind", json::struct_variant<Free>("free", "Free"),
        json::unit_variant<FullCanvas>("full_canvas", "FullCanvas"));
}

}  // namespace tandra
