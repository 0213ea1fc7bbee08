#pragma once
// The step bodies that act on scenes, layers and text sources: putting a scene on air, moving a
// layer to one of its framings, showing, hiding, toggling or restarting a layer, showing a source
// in a mirror and changing a text. Reading checks the form only: whether the scene, layer,
// framing or source exists is decided when the step runs.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/step_fwd.h"
#include "model/records/transitions/transition.h"

namespace tandra {

struct StepSwitchScene {
    Uuid scene;
    std::optional<Transition> transition;  // none: the scene's own or the default transition
    friend bool operator==(const StepSwitchScene&, const StepSwitchScene&) = default;
};
template <std::same_as<StepSwitchScene> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(
        json::required("scene", &S::scene),
        json::optional_defaulted("transition", &S::transition).omit_when(json::when_none));
}

// `framing` is the id of one entry of the layer's "framings" list.
struct StepMoveToFraming {
    Uuid item;
    Uuid framing;
    friend bool operator==(const StepMoveToFraming&, const StepMoveToFraming&) = default;
};
template <std::same_as<StepMoveToFraming> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("framing", &Self::framing));
}

struct StepSetItemVisible {
    Uuid item;
    bool visible = false;
    friend bool operator==(const StepSetItemVisible&, const StepSetItemVisible&) = default;
};
template <std::same_as<StepSetItemVisible> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::required("visible", &Self::visible));
}

struct StepToggleItem {
    Uuid item;
    friend bool operator==(const StepToggleItem&, const StepToggleItem&) = default;
};
template <std::same_as<StepToggleItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

struct StepRestartItem {
    Uuid item;
    friend bool operator==(const StepRestartItem&, const StepRestartItem&) = default;
};
template <std::same_as<StepRestartItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item));
}

// Without a source the mirror shows the screen that saw it; the writer puts null then.
struct StepShowInMirror {
    Uuid mirror;
    std::optional<Uuid> source;
    friend bool operator==(const StepShowInMirror&, const StepShowInMirror&) = default;
};
template <std::same_as<StepShowInMirror> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("mirror", &Self::mirror),
                        json::optional_defaulted("source", &Self::source));
}

// `typing_ms` 0 changes the text at once; more types it out over that time.
struct StepSetText {
    Uuid source;
    std::string text;
    uint32_t typing_ms = 0;
    friend bool operator==(const StepSetText&, const StepSetText&) = default;
};
template <std::same_as<StepSetText> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source),
                        json::required("text", &Self::text),
                        json::defaulted("typing_ms", &Self::typing_ms).omit_when(when_zero));
}

}  // namespace tandra
