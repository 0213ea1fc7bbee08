#pragma once
// Commands that add, remove, order and restore the layers of a scene.

#include <concepts>
#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_location.h"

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
template <std::same_as<AddItem> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("scene", &C::scene), json::required("canvas", &C::canvas),
                        json::required("item", &C::item),
                        json::optional_defaulted("index", &C::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>());
}

struct RemoveItem {
    Uuid item;
    friend bool operator==(const RemoveItem&, const RemoveItem&) = default;
};
template <std::same_as<RemoveItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

struct ReorderItem {
    Uuid item;
    uint64_t to_index = 0;
    friend bool operator==(const ReorderItem&, const ReorderItem&) = default;
};
template <std::same_as<ReorderItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("to_index", &Self::to_index).template with_codec<json::Usize<uint64_t>>());
}

// Plays the layer's show transition again and restarts what it shows.
struct RestartItem {
    Uuid item;
    friend bool operator==(const RestartItem&, const RestartItem&) = default;
};
template <std::same_as<RestartItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Internal: puts a removed layer back exactly where it stood.
struct RestoreItem {
    Item item;
    ItemLocation location;
    std::optional<int64_t> next_item_id;
    friend bool operator==(const RestoreItem&, const RestoreItem&) = default;
};
template <std::same_as<RestoreItem> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("location", &C::location), json::required("item", &C::item),
        json::optional("next_item_id", &C::next_item_id));
}

// Internal: puts back a whole layer record, in place.
struct SetItemRaw {
    Item item;
    friend bool operator==(const SetItemRaw&, const SetItemRaw&) = default;
};
template <std::same_as<SetItemRaw> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Internal: sets the number the scene's next new layer gets.
struct SetNextItemId {
    Uuid scene;
    int64_t value = 1;
    friend bool operator==(const SetNextItemId&, const SetNextItemId&) = default;
};
template <std::same_as<SetNextItemId> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("value", &Self::value));
}

}  // namespace commands

}  // namespace tandra
