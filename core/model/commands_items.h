#pragma once
// Commands that add, remove, order and restore the layers of a scene.

#include <cstdint>
#include <optional>

#include "base/base.h"
#include "json/json.h"
#include "model/item.h"
#include "model/item_location.h"

namespace tandra {

namespace commands {

// ---- Layers of a scene ----

// Puts a layer into the scene's list for the canvas; `index` none or past the end: the front,
// within the rule that pinned layers stay in one run at the end of the list.
struct AddItem {
    Uuid scene;
    Uuid canvas;
    Item item;
    std::optional<uint64_t> index;
    friend bool operator==(const AddItem&, const AddItem&) = default;
};
constexpr auto describe(json::As<AddItem>) {
    using C = AddItem;
    return json::fields(json::required("scene", &C::scene), json::required("canvas", &C::canvas),
                        json::required("item", &C::item),
                        json::optional_defaulted("index", &C::index).omit_when(json::when_none));
}

struct RemoveItem {
    Uuid item;
    friend bool operator==(const RemoveItem&, const RemoveItem&) = default;
};
constexpr auto describe(json::As<RemoveItem>) {
    return json::fields(json::required("item", &RemoveItem::item));
}

struct ReorderItem {
    Uuid item;
    uint64_t to_index = 0;
    friend bool operator==(const ReorderItem&, const ReorderItem&) = default;
};
constexpr auto describe(json::As<ReorderItem>) {
    return json::fields(json::required("item", &ReorderItem::item),
                        json::required("to_index", &ReorderItem::to_index));
}

// Plays the layer's show transition again and restarts what it shows.
struct RestartItem {
    Uuid item;
    friend bool operator==(const RestartItem&, const RestartItem&) = default;
};
constexpr auto describe(json::As<RestartItem>) {
    return json::fields(json::required("item", &RestartItem::item));
}

// Internal: puts a removed layer back exactly where it stood.
struct RestoreItem {
    Item item;
    ItemLocation location;
    std::optional<int64_t> next_item_id;
    friend bool operator==(const RestoreItem&, const RestoreItem&) = default;
};
constexpr auto describe(json::As<RestoreItem>) {
    using C = RestoreItem;
    return json::fields(json::required("item", &C::item), json::required("location", &C::location),
                        json::optional_defaulted("next_item_id", &C::next_item_id)
                            .omit_when(json::when_none));
}

// Internal: puts back a whole layer record, in place.
struct SetItemRaw {
    Item item;
    friend bool operator==(const SetItemRaw&, const SetItemRaw&) = default;
};
constexpr auto describe(json::As<SetItemRaw>) {
    return json::fields(json::required("item", &SetItemRaw::item));
}

// Internal: sets the number the scene's next new layer gets.
struct SetNextItemId {
    Uuid scene;
    int64_t value = 1;
    friend bool operator==(const SetNextItemId&, const SetNextItemId&) = default;
};
constexpr auto describe(json::As<SetNextItemId>) {
    return json::fields(json::required("scene", &SetNextItemId::scene),
                        json::required("value", &SetNextItemId::value));
}

}  // namespace commands

}  // namespace tandra
