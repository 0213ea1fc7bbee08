#pragma once
// What a layer shows: a source, another scene nested as a layer, or a divider that only groups
// the layers below it. Tagged by "kind"; the id stands under the same name as the kind.

#include <concepts>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

// A namespace of their own: `Source` and `Scene` are also the names of the collection's nodes.
namespace item_contents {
struct Source {
    Uuid source;
    friend bool operator==(const Source&, const Source&) = default;
};
template <std::same_as<Source> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

struct Scene {
    Uuid scene;
    friend bool operator==(const Scene&, const Scene&) = default;
};
template <std::same_as<Scene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}

struct Divider {
    friend bool operator==(const Divider&, const Divider&) = default;
};
}  // namespace item_contents

using ItemContent =
    std::variant<item_contents::Source, item_contents::Scene, item_contents::Divider>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace item_contents {
template <std::same_as<ItemContent> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("ItemContent", "kind",
                                         json::struct_variant<Source>("source", "Source"),
                                         json::struct_variant<Scene>("scene", "Scene"),
                                         json::unit_variant<Divider>("divider", "Divider"));
}
}  // namespace item_contents

}  // namespace tandra
