#pragma once
// The commands that edit the filter chain of a source or a scene. Every one of them is undone by
// `SetFiltersRaw` carrying the whole chain as it was.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/values/easing.h"
#include "model/records/sources/filter.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"

namespace tandra::commands {

// A new filter in the chain of `source` (a source or a scene); `index` none or past the end: last.
struct AddFilter {
    Uuid source;
    Uuid id;
    std::string type_id;
    std::string name;
    std::optional<uint64_t> index;
    PropertyBag props;
    bool enabled = true;
    friend bool operator==(const AddFilter&, const AddFilter&) = default;
};
template <std::same_as<AddFilter> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("source", &C::source), json::required("id", &C::id),
                        json::required("type_id", &C::type_id), json::required("name", &C::name),
                        json::optional_defaulted("index", &C::index)
                            .template with_codec<json::OptionalUsize<uint64_t>>(),
                        json::defaulted("props", &C::props),
                        json::defaulted("enabled", &C::enabled));
}

struct RemoveFilter {
    Uuid filter;
    friend bool operator==(const RemoveFilter&, const RemoveFilter&) = default;
};
template <std::same_as<RemoveFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

// `to_index` counts in the chain without the moved filter; past the end: last.
struct MoveFilter {
    Uuid filter;
    uint64_t to_index = 0;
    friend bool operator==(const MoveFilter&, const MoveFilter&) = default;
};
template <std::same_as<MoveFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter),
                        json::required("to_index", &Self::to_index).template with_codec<json::Usize<uint64_t>>());
}

struct SetFilterEnabled {
    Uuid filter;
    bool enabled = true;
    friend bool operator==(const SetFilterEnabled&, const SetFilterEnabled&) = default;
};
template <std::same_as<SetFilterEnabled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter),
                        json::required("enabled", &Self::enabled));
}

struct RenameFilter {
    Uuid filter;
    std::string name;
    friend bool operator==(const RenameFilter&, const RenameFilter&) = default;
};
template <std::same_as<RenameFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter),
                        json::required("name", &Self::name));
}

// Moves a number setting to `to` over `duration_ms` (at most a minute), starting from the value
// it shows at the start, so a fade may interrupt a running one without a jump.
struct FadeFilterProperty {
    Uuid filter;
    std::string key;
    double to = 0;
    uint32_t duration_ms = 0;
    Easing easing{.curve = Curve::cubic, .mode = EaseMode::in_out};
    std::optional<int64_t> started_ms;  // none: now
    friend bool operator==(const FadeFilterProperty&, const FadeFilterProperty&) = default;
};
template <std::same_as<FadeFilterProperty> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("filter", &C::filter), json::required("key", &C::key),
        json::required("to", &C::to), json::required("duration_ms", &C::duration_ms),
        json::defaulted("easing", &C::easing),
        json::optional_defaulted("started_ms", &C::started_ms));
}

// Sets one filter property and stops its fade; an absent value removes the property.
struct SetFilterProperty {
    Uuid filter;
    std::string key;
    std::optional<Value> value;
    friend bool operator==(const SetFilterProperty&, const SetFilterProperty&) = default;
};
template <std::same_as<SetFilterProperty> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("filter", &C::filter), json::required("key", &C::key),
                        json::optional("value", &C::value));
}

// The whole chain of `owner` (a source or a scene). Senders may use it too, so the chain is held
// to the rules add_filter keeps.
struct SetFiltersRaw {
    Uuid owner;
    std::vector<Filter> filters;
    friend bool operator==(const SetFiltersRaw&, const SetFiltersRaw&) = default;
};
template <std::same_as<SetFiltersRaw> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("owner", &Self::owner),
                        json::required("filters", &Self::filters));
}

}  // namespace tandra::commands
