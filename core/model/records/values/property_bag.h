#pragma once
// A node's settings: the typed `PropertyBag`, the look-ups its readers use, and `PackChoice`, a
// pack transition's id with its parameters held as the same typed values.

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "json/record.h"
#include "json/value.h"
#include "model/records/values/property_value.h"

namespace tandra {

// Ordered by key bytes; std::less<> lets readers look up by string_view.
using PropertyMap = std::map<std::string, Value, std::less<>>;
using RawPropertyMap = std::map<std::string, json::Value, std::less<>>;

struct PropertyBag {
    PropertyMap values;
    // Settings met but not modelled, written back unchanged.
    RawPropertyMap unknown;
    friend bool operator==(const PropertyBag&, const PropertyBag&) = default;
};
template <std::same_as<PropertyBag> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PropertyBag", json::required("values", &Self::values),
                        json::defaulted("unknown", &Self::unknown).omit_when(json::when_empty));
}

// The value under exactly this name (case counts), or nullptr.
const Value* find_property(const PropertyBag& bag, std::string_view name);

// The payload under `name` when it is of kind K, else nullptr.
template <ValueKind K>
const ValueAlternative<K>* property_if(const PropertyBag& bag, std::string_view name) {
    const Value* v = find_property(bag, name);
    return v != nullptr ? value_if<K>(*v) : nullptr;
}

// The settings readers' look-ups by kind (see as_number and the others): none when the property
// is absent or of a kind that does not count.
std::optional<double> number_property(const PropertyBag& bag, std::string_view name);
std::optional<std::string_view> text_property(const PropertyBag& bag, std::string_view name);
std::optional<bool> switch_property(const PropertyBag& bag, std::string_view name);
std::optional<Rgba> color_property(const PropertyBag& bag, std::string_view name);

// The choice of a pack transition. Whether the id and parameters fit a catalogue entry is checked
// by the pack catalogue, not here.
struct PackChoice {
    std::string id;  // a catalogue id, not a UUID
    PropertyMap params;
    friend bool operator==(const PackChoice&, const PackChoice&) = default;
};
template <std::same_as<PackChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("PackChoice", json::required("id", &Self::id),
                        json::defaulted("params", &Self::params).omit_when(json::when_empty));
}

}  // namespace tandra
