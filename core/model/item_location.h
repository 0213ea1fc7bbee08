#pragma once
// Where a layer lives: a record of its own, so the commands that carry one need not see the
// whole model state.

#include <cstddef>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

struct ItemLocation {
    Uuid scene;
    Uuid canvas;       // of the layout
    size_t index = 0;  // in the layout's items, 0 = bottom
    friend bool operator==(const ItemLocation&, const ItemLocation&) = default;
};
constexpr auto describe(json::As<ItemLocation>) {
    return json::record("ItemLocation", json::required("scene", &ItemLocation::scene),
                        json::required("canvas", &ItemLocation::canvas),
                        json::required("index", &ItemLocation::index));
}

}  // namespace tandra
