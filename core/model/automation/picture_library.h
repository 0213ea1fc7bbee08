#pragma once
// The picture library of a dynamic picture source: its entries in priority order (the first
// entry whose `Match` holds is shown), the source shown when none does, when a change is shown
// while the source is on air, and the kind of rule the library window lays it out by. Its names
// live in `dynamic`, apart from the scene's `Item`.

#include <concepts>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/match.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/sources/source.h"

namespace tandra::dynamic {

// One entry of a library: the source it shows and when.
struct Item {
    Uuid source;
    Match when;
    friend bool operator==(const Item&, const Item&) = default;
};
template <std::same_as<Item> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Item", json::required("source", &Self::source),
                        json::required("when", &Self::when));
}

struct Library {
    std::vector<Item> items;
    std::optional<Uuid> fallback;  // none: nothing is shown when no entry matches
    OnAirChange on_air_change = OnAirChange::next_scene;
    std::optional<ChangesBy> changes_by;
    friend bool operator==(const Library&, const Library&) = default;
};
template <std::same_as<Library> Self>
constexpr auto describe(json::As<Self>) {
    using L = Self;
    return json::record(
        "Library", json::defaulted("items", &L::items),
        json::optional_defaulted("fallback", &L::fallback).omit_when(json::when_none),
        json::defaulted("on_air_change", &L::on_air_change),
        json::optional_defaulted("changes_by", &L::changes_by).omit_when(json::when_none));
}

}  // namespace tandra::dynamic

namespace tandra {

// The library a source shows from: none for a source that is not a dynamic picture source, and
// none when its "library" setting is not a JSON value or does not read (the reason is dropped:
// callers treat the library as unreadable). Without the setting it is the empty library.
std::optional<dynamic::Library> dynamic_source_library(const Source& source);

// Whether an entry of the library shows the node or the library falls back to it.
bool dynamic_refers_to(const Uuid& node, const dynamic::Library& library);

}  // namespace tandra
