#pragma once
// The alias registry's records: the name spaces in which names are unique, one retired name that
// still leads to its node, and the key and order of the index the model keeps them in. Why an
// alias was made (AliasReason) stands with the other persisted enumerations.

#include <compare>
#include <concepts>
#include <cstdint>
#include <variant>

#include "base/persistent_map.h"
#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/values/persisted_enums.h"  // AliasReason

namespace tandra {

namespace namespaces {

// Sources and scenes share this one name space.
struct Inputs {
    friend auto operator<=>(const Inputs&, const Inputs&) = default;
};
struct Transitions {
    friend auto operator<=>(const Transitions&, const Transitions&) = default;
};
struct Canvases {
    friend auto operator<=>(const Canvases&, const Canvases&) = default;
};
struct Destinations {
    friend auto operator<=>(const Destinations&, const Destinations&) = default;
};
struct Renditions {
    friend auto operator<=>(const Renditions&, const Renditions&) = default;
};
struct Rules {
    friend auto operator<=>(const Rules&, const Rules&) = default;
};
struct Detectors {
    friend auto operator<=>(const Detectors&, const Detectors&) = default;
};
// The names of the filters of one node.
struct FiltersOf {
    Uuid owner;
    friend auto operator<=>(const FiltersOf&, const FiltersOf&) = default;
};
template <std::same_as<FiltersOf> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::owner);
}

}  // namespace namespaces

// The alternatives' order is the order of the alias index (a variant compares its index first),
// and the owners of two FiltersOf spaces compare by their bytes.
struct Namespace : std::variant<namespaces::Inputs, namespaces::Transitions, namespaces::Canvases,
                                namespaces::Destinations, namespaces::Renditions, namespaces::Rules,
                                namespaces::Detectors, namespaces::FiltersOf> {
    using variant::variant;
};
template <std::same_as<Namespace> Self>
constexpr auto describe(json::As<Self>) {
    using namespace namespaces;
    return json::adjacently_tagged<Self>(
        "Namespace", "ns", "owner", json::unit_variant<Inputs>("inputs", "Inputs"),
        json::unit_variant<Transitions>("transitions", "Transitions"),
        json::unit_variant<Canvases>("canvases", "Canvases"),
        json::unit_variant<Destinations>("destinations", "Destinations"),
        json::unit_variant<Renditions>("renditions", "Renditions"),
        json::unit_variant<Rules>("rules", "Rules"),
        json::unit_variant<Detectors>("detectors", "Detectors"),
        json::newtype_variant<FiltersOf>("filters_of", "FiltersOf"));
}

// One retired name that still leads to its node.
struct AliasEntry {
    Namespace name_space;  // "namespace" is a keyword
    Name name;             // as it was shown
    Uuid target;
    AliasReason reason = AliasReason::rename;
    int64_t created_at = 0;  // whole seconds since 1970-01-01 00:00 UTC; 0 for a clock before
    bool obs = false;        // made while importing an OBS scene collection

    friend bool operator==(const AliasEntry&, const AliasEntry&) = default;
};
// The collection file writes the document form, whose members stand in key order; the compact
// form keeps this order, which is also the order of the array form.
template <std::same_as<AliasEntry> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "AliasEntry", json::required("namespace", &Self::name_space),
        json::required("name", &Self::name), json::required("target", &Self::target),
        json::required("reason", &Self::reason), json::required("created_at", &Self::created_at),
        json::defaulted("obs", &Self::obs).omit_when(json::when_false));
}

// The key of an entry in the alias index. All aliases of one name space and name key lie next
// to each other; the exact name keeps apart retired names that differ only in case or
// composition (INTRO before Intro: bytes, a proper prefix first).
struct AliasKey {
    Namespace name_space;
    NameKey key;
    Name name;

    friend std::strong_ordering operator<=>(const AliasKey&, const AliasKey&) = default;
    friend bool operator==(const AliasKey&, const AliasKey&) = default;
};

// Made from the entry alone.
AliasKey alias_key(const AliasEntry& entry);

// The registry as the model keeps it.
using AliasIndex = PersistentMap<AliasKey, AliasEntry>;

}  // namespace tandra
