#pragma once
// New filter lists built from existing ones: copies for a new node, each with an id of its own,
// and a pasted style's filters laid over a node's chain, where the filters that survive keep
// their ids (so rules and references that name them still find them).

#include <concepts>
#include <span>
#include <string>
#include <vector>

#include "json/record.h"
#include "model/records/sources/filter.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// A filter as a copied style holds it: no id and no fades.
struct EffectCopy {
    std::string name;
    std::string type_id;
    bool enabled = true;
    PropertyBag props;
    friend bool operator==(const EffectCopy&, const EffectCopy&) = default;
};
template <std::same_as<EffectCopy> Self>
constexpr auto describe(json::As<Self>) {
    using E = Self;
    return json::record("EffectCopy", json::required("name", &E::name),
                        json::required("type_id", &E::type_id),
                        json::required("enabled", &E::enabled), json::required("props", &E::props));
}

// Deep copies in the same order, each with a new version-7 id.
std::vector<Filter> copy_filters_with_new_ids(std::span<const Filter> filters);

// One filter per template, in template order. A template takes the id of the first current filter
// not yet `used` with the same name and type id (bytes compared), and that filter's fades too when
// the settings are unchanged; otherwise a new id and no fades. `used` holds one flag per current
// filter and is updated.
std::vector<Filter> carry_over_filters(std::span<const EffectCopy> templates,
                                       std::span<const Filter> current, std::vector<bool>& used);

// The chain after pasting a style's effects over `current`: carry_over_filters with fresh flags.
std::vector<Filter> merge_copied_effects(std::span<const Filter> current,
                                         std::span<const EffectCopy> effects);

}  // namespace tandra
