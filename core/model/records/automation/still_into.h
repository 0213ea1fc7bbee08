#pragma once
// `StillInto`: where the freeze_still step puts the still it takes, tagged by "kind": a new
// layer (in a given scene, or else the scene on air on the main canvas), or an existing picture
// source pointed at the still file. Whether the scene or source exists, and planning the edit,
// belong to the still plan, which needs the collection.

#include <concepts>
#include <optional>
#include <string>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/automation/automation_read_options.h"

namespace tandra {

// The name is taken as given: the still plan trims it and falls back to one made from the shot.
struct StillIntoNewLayer {
    std::optional<Uuid> scene;
    std::optional<std::string> name;
    bool hidden = false;
    friend bool operator==(const StillIntoNewLayer&, const StillIntoNewLayer&) = default;
};
template <std::same_as<StillIntoNewLayer> Self>
constexpr auto describe(json::As<Self>) {
    using L = Self;
    return json::fields(json::optional_defaulted("scene", &L::scene).omit_when(json::when_none),
                        json::optional_defaulted("name", &L::name).omit_when(json::when_none),
                        json::defaulted("hidden", &L::hidden).omit_when(json::when_false));
}

struct StillIntoSource {
    Uuid source;
    friend bool operator==(const StillIntoSource&, const StillIntoSource&) = default;
};
template <std::same_as<StillIntoSource> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

using StillInto = std::variant<StillIntoNewLayer, StillIntoSource>;
template <std::same_as<StillInto> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "StillInto", "kind",
               json::struct_variant<StillIntoNewLayer>("new_layer", "NewLayer"),
               json::struct_variant<StillIntoSource>("source", "Source"))
        .with_options(automation_read_options);
}

}  // namespace tandra
