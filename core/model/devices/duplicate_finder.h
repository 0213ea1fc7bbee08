#pragma once
// The clutter the sources and scenes manager offers to clean up: sources that capture or play the
// same thing under different names, sources whose names differ only by copy markers and numbers
// but that are not all the same thing, and layers stacked on each other that look identical. The
// report changes nothing; merging or removing is done later by commands.

#include <concepts>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/state/model_state.h"

namespace tandra {

struct SameThingGroup {
    std::string type_id;
    std::string identity;  // source_content_key of every member
    std::vector<Uuid> members;
    std::vector<std::string> differences;  // property names, then "audio", then "filters"
    friend bool operator==(const SameThingGroup&, const SameThingGroup&) = default;
};
template <std::same_as<SameThingGroup> Self>
constexpr auto describe(json::As<Self>) {
    using G = Self;
    return json::record("SameThingGroup", json::required("type_id", &G::type_id),
                        json::required("identity", &G::identity),
                        json::required("members", &G::members),
                        json::required("differences", &G::differences));
}

struct LookAlikeGroup {
    std::string base;  // base_name_key of every member
    std::vector<Uuid> members;
    friend bool operator==(const LookAlikeGroup&, const LookAlikeGroup&) = default;
};
template <std::same_as<LookAlikeGroup> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("LookAlikeGroup", json::required("base", &Self::base),
                        json::required("members", &Self::members));
}

struct StackedGroup {
    Uuid scene;
    Uuid canvas;              // of the layout that holds the items
    std::vector<Uuid> items;  // in the layout's item order
    friend bool operator==(const StackedGroup&, const StackedGroup&) = default;
};
template <std::same_as<StackedGroup> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("StackedGroup", json::required("scene", &Self::scene),
                        json::required("canvas", &Self::canvas),
                        json::required("items", &Self::items));
}

struct Duplicates {
    std::vector<SameThingGroup> same_thing;
    std::vector<LookAlikeGroup> look_alikes;
    std::vector<StackedGroup> stacked;
    friend bool operator==(const Duplicates&, const Duplicates&) = default;
};
template <std::same_as<Duplicates> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Duplicates", json::required("same_thing", &Self::same_thing),
                        json::required("look_alikes", &Self::look_alikes),
                        json::required("stacked", &Self::stacked));
}

// The sources examined for duplicates: every source without an owner (an owned source comes and
// goes with its owner, so it is never the user's to merge), in id order, then stably by name in
// case-folded order.
std::vector<Shared<Source>> duplicate_candidates(const ModelState& state);

// The sources of one type with one content key, two or more, members in candidate order; the
// groups ordered by type id, then content key (bytes). `differences` is left empty.
std::vector<SameThingGroup> duplicate_sources(const ModelState& state);

// What differs between the sources: the property names on which `setting_differs`, in name order,
// then "audio" when some member's audio settings differ from the first member's (a NaN never
// matches), then "filters" when some member's chain differs in length, or at a position in type,
// enabled state or settings. Filter names and ids do not count; ids that name no source are
// dropped.
std::vector<std::string> setting_differences(const ModelState& state, const std::vector<Uuid>& ids);

Duplicates find_duplicates(const ModelState& state);

}  // namespace tandra
