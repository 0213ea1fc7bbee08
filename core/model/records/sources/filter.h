#pragma once
// One effect in the filter chain of a source or a scene, with its settings and the fades of its
// properties that are running now.

#include <concepts>
#include <map>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/sources/fade.h"
#include "model/records/values/property_bag.h"

namespace tandra {

// Keyed by the faded property's key; ordered by key bytes, so it is written in that order.
using FadeMap = std::map<std::string, Fade, std::less<>>;

struct Filter {
    Uuid id;
    std::string name;  // any text, kept as it stands: filter names are not display names
    std::string type_id;
    bool enabled = true;
    PropertyBag props;
    FadeMap fades;

    friend bool operator==(const Filter&, const Filter&) = default;
};

template <std::same_as<Filter> Self>
constexpr auto describe(json::As<Self>) {
    using F = Self;
    return json::record("Filter", json::required("id", &F::id), json::required("name", &F::name),
                        json::required("type_id", &F::type_id),
                        json::required("enabled", &F::enabled), json::required("props", &F::props),
                        json::defaulted("fades", &F::fades).omit_when(json::when_empty));
}

}  // namespace tandra
