#pragma once
// `ReplaceItemSource`: a layer (and its linked copy) shows another source, its crops rescaled
// from the old source's size to the new one's when both are given.

#include <array>
#include <concepts>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/finite_number.h"

namespace tandra {

// Pixel sizes (width, height) of a layer's content before and after its source changed.
struct Sizes {
    std::array<double, 2> old_size{};  // "old"
    std::array<double, 2> new_size{};  // "new"
    friend bool operator==(const Sizes&, const Sizes&) = default;
};
template <std::same_as<Sizes> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Sizes", json::required("old", &Self::old_size),
                        json::required("new", &Self::new_size));
}

namespace commands {

struct ReplaceItemSource {
    Uuid item;
    Uuid source;
    std::optional<Sizes> sizes;  // none: the crops stay as they are
    // The name the old content went by, when the caller knows it better than the collection.
    std::optional<std::string> was_named;
    friend bool operator==(const ReplaceItemSource&, const ReplaceItemSource&) = default;
};
template <std::same_as<ReplaceItemSource> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("item", &C::item), json::required("source", &C::source),
        json::optional_defaulted("sizes", &C::sizes).omit_when(json::when_none),
        json::optional_defaulted("was_named", &C::was_named).omit_when(json::when_none));
}

}  // namespace commands

}  // namespace tandra
