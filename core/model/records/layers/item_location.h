#pragma once
// Where a layer lives: a record of its own, so the commands that carry one need not see the
// whole model state.

#include <concepts>
#include <cstddef>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"

namespace tandra {

struct ItemLocation {
    Uuid scene;
    Uuid canvas;       // of the layout
    size_t index = 0;  // in the layout's items, 0 = bottom
    friend bool operator==(const ItemLocation&, const ItemLocation&) = default;
};
template <std::same_as<ItemLocation> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ItemLocation", json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::required("index", &Self::index)
                            .template with_codec<json::Usize<size_t>>());
}

}  // namespace tandra
