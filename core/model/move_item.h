#pragma once
// One layer's own settings for Move transitions, kept by its scene under the layer's id.

#include "json/json.h"

namespace tandra {

struct MoveItem {
    bool glide = true;

    friend bool operator==(const MoveItem&, const MoveItem&) = default;
};

constexpr auto describe(json::As<MoveItem>) {
    return json::record("MoveItem", json::defaulted("glide", &MoveItem::glide));
}

}  // namespace tandra
