#pragma once
// The step bodies that act on a plug-in source: changing one of its settings and running one of
// its actions. Keys are taken as given; whether the plug-in knows them is decided when it runs.

#include <concepts>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_value.h"

namespace tandra {

// Sets the setting to `value`, or switches it on, off or over; a step may carry both, and which
// one counts is the engine's choice.
struct StepSetPluginSetting {
    Uuid source;
    std::string key;
    std::optional<Value> value;
    std::optional<Switch> switch_to;
    friend bool operator==(const StepSetPluginSetting&, const StepSetPluginSetting&) = default;
};
template <std::same_as<StepSetPluginSetting> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(
        json::required("source", &S::source), json::required("key", &S::key),
        json::optional_defaulted("value", &S::value).omit_when(json::when_none),
        json::optional_defaulted("switch", &S::switch_to).omit_when(json::when_none));
}

struct StepTriggerPluginAction {
    Uuid source;
    std::string key;
    friend bool operator==(const StepTriggerPluginAction&,
                           const StepTriggerPluginAction&) = default;
};
template <std::same_as<StepTriggerPluginAction> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::required("key", &Self::key));
}

}  // namespace tandra
