#pragma once
// The commands that decide what goes on air and how: program and preview, the transitions of
// the collection, a layer's Move settings and the collection-wide choices beside them.

#include <concepts>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/transitions/move_item.h"
#include "model/records/transitions/transition.h"

namespace tandra::commands {

// The plain switch: also drops a one-off transition still waiting on the canvas.
struct SetProgram {
    Uuid canvas;
    Uuid scene;
    friend bool operator==(const SetProgram&, const SetProgram&) = default;
};
template <std::same_as<SetProgram> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("scene", &Self::scene));
}

// A switch with a transition for this one change.
struct SetProgramWith {
    Uuid canvas;
    Uuid scene;
    Transition transition;
    friend bool operator==(const SetProgramWith&, const SetProgramWith&) = default;
};
template <std::same_as<SetProgramWith> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas),
                        json::required("scene", &Self::scene),
                        json::required("transition", &Self::transition));
}

// Internal: the canvas had nothing on program before a switch; undoing it leaves it so again.
struct ClearProgram {
    Uuid canvas;
    friend bool operator==(const ClearProgram&, const ClearProgram&) = default;
};
template <std::same_as<ClearProgram> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("canvas", &Self::canvas));
}

// None turns studio mode off.
struct SetPreview {
    std::optional<Uuid> scene;
    friend bool operator==(const SetPreview&, const SetPreview&) = default;
};
template <std::same_as<SetPreview> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional("scene", &Self::scene));
}

struct SetTransition {
    Transition transition;
    friend bool operator==(const SetTransition&, const SetTransition&) = default;
};
template <std::same_as<SetTransition> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("transition", &Self::transition));
}

// None: the scene comes on air with the default.
struct SetSceneTransition {
    Uuid scene;
    std::optional<Transition> transition;
    friend bool operator==(const SetSceneTransition&, const SetSceneTransition&) = default;
};
template <std::same_as<SetSceneTransition> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("scene", &Self::scene),
        json::optional_defaulted("transition", &Self::transition));
}

// `from` is a scene or a scene divider (then it serves its whole group); `to` a scene.
struct SetPairTransition {
    Uuid from;
    Uuid to;
    std::optional<Transition> transition;
    friend bool operator==(const SetPairTransition&, const SetPairTransition&) = default;
};
template <std::same_as<SetPairTransition> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("from", &Self::from), json::required("to", &Self::to),
        json::optional_defaulted("transition", &Self::transition));
}

struct SetMoveItem {
    Uuid item;
    std::optional<MoveItem> settings;
    friend bool operator==(const SetMoveItem&, const SetMoveItem&) = default;
};
template <std::same_as<SetMoveItem> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("item", &Self::item),
                        json::optional_defaulted("settings", &Self::settings));
}

// The whole list of named transitions; it replaces the one before.
struct SetSavedTransitions {
    std::vector<Transition> transitions;
    friend bool operator==(const SetSavedTransitions&, const SetSavedTransitions&) = default;
};
template <std::same_as<SetSavedTransitions> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("transitions", &Self::transitions));
}

// None leaves the routing of the transitions' sound to the mixer.
struct SetTransitionAudio {
    std::optional<AudioVisibility> visibility;
    friend bool operator==(const SetTransitionAudio&, const SetTransitionAudio&) = default;
};
template <std::same_as<SetTransitionAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::optional_defaulted("visibility", &Self::visibility));
}

// Whether apps on the OBS-compatible remote control may start the replay buffer: `off` forbids.
struct SetObsReplayOff {
    bool off = false;
    friend bool operator==(const SetObsReplayOff&, const SetObsReplayOff&) = default;
};
template <std::same_as<SetObsReplayOff> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("off", &Self::off));
}

// None: the virtual camera sends what is on air.
struct SetVcamScene {
    std::optional<Uuid> scene;
    friend bool operator==(const SetVcamScene&, const SetVcamScene&) = default;
};
template <std::same_as<SetVcamScene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("scene", &Self::scene));
}

}  // namespace tandra::commands
