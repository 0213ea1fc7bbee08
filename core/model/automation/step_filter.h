#pragma once
// The step bodies that act on one filter of a source or scene: turning it on or off, toggling
// it, playing its effect again, rewinding it, and fading one of its numeric settings. Reading
// checks the form only: whether the filter exists or has the setting is decided when it runs.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/easing.h"

namespace tandra {

struct StepSetFilterEnabled {
    Uuid filter;
    bool enabled = false;
    friend bool operator==(const StepSetFilterEnabled&, const StepSetFilterEnabled&) = default;
};
template <std::same_as<StepSetFilterEnabled> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter),
                        json::required("enabled", &Self::enabled));
}

struct StepToggleFilter {
    Uuid filter;
    friend bool operator==(const StepToggleFilter&, const StepToggleFilter&) = default;
};
template <std::same_as<StepToggleFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

struct StepReplayFilter {
    Uuid filter;
    friend bool operator==(const StepReplayFilter&, const StepReplayFilter&) = default;
};
template <std::same_as<StepReplayFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

struct StepRewindFilter {
    Uuid filter;
    friend bool operator==(const StepRewindFilter&, const StepRewindFilter&) = default;
};
template <std::same_as<StepRewindFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

// Brings the setting named `key` to `to` over `duration_ms`; without an easing of its own the
// fade is even.
struct StepFadeFilter {
    Uuid filter;
    std::string key;
    double to = 0;
    uint32_t duration_ms = 0;
    std::optional<Easing> easing;
    friend bool operator==(const StepFadeFilter&, const StepFadeFilter&) = default;
};
template <std::same_as<StepFadeFilter> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("filter", &S::filter), json::required("key", &S::key),
                        json::required("to", &S::to),
                        json::required("duration_ms", &S::duration_ms),
                        json::optional_defaulted("easing", &S::easing).omit_when(json::when_none));
}

}  // namespace tandra
