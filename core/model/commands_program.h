#pragma once
// The commands that decide what goes on air and how: program and preview, the transitions of
// the collection, a layer's Move settings and the collection-wide choices beside them.

#include <optional>
#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/audio_settings.h"
#include "model/move_item.h"
#include "model/transition.h"

namespace tandra::commands {

// The plain switch: also drops a one-off transition still waiting on the canvas.
struct SetProgram {
    Uuid canvas;
    Uuid scene;
    friend bool operator==(const SetProgram&, const SetProgram&) = default;
};
constexpr auto describe(json::As<SetProgram>) {
    return json::fields(json::required("canvas", &SetProgram::canvas),
                        json::required("scene", &SetProgram::scene));
}

// A switch with a transition for this one change.
struct SetProgramWith {
    Uuid canvas;
    Uuid scene;
    Transition transition;
    friend bool operator==(const SetProgramWith&, const SetProgramWith&) = default;
};
constexpr auto describe(json::As<SetProgramWith>) {
    return json::fields(json::required("canvas", &SetProgramWith::canvas),
                        json::required("scene", &SetProgramWith::scene),
                        json::required("transition", &SetProgramWith::transition));
}

// Internal: the canvas had nothing on program before a switch; undoing it leaves it so again.
struct ClearProgram {
    Uuid canvas;
    friend bool operator==(const ClearProgram&, const ClearProgram&) = default;
};
constexpr auto describe(json::As<ClearProgram>) {
    return json::fields(json::required("canvas", &ClearProgram::canvas));
}

// None turns studio mode off.
struct SetPreview {
    std::optional<Uuid> scene;
    friend bool operator==(const SetPreview&, const SetPreview&) = default;
};
constexpr auto describe(json::As<SetPreview>) {
    return json::fields(
        json::optional_defaulted("scene", &SetPreview::scene).omit_when(json::when_none));
}

struct SetTransition {
    Transition transition;
    friend bool operator==(const SetTransition&, const SetTransition&) = default;
};
constexpr auto describe(json::As<SetTransition>) {
    return json::fields(json::required("transition", &SetTransition::transition));
}

// None: the scene comes on air with the default.
struct SetSceneTransition {
    Uuid scene;
    std::optional<Transition> transition;
    friend bool operator==(const SetSceneTransition&, const SetSceneTransition&) = default;
};
constexpr auto describe(json::As<SetSceneTransition>) {
    return json::fields(json::required("scene", &SetSceneTransition::scene),
                        json::optional_defaulted("transition", &SetSceneTransition::transition)
                            .omit_when(json::when_none));
}

// `from` is a scene or a scene divider (then it serves its whole group); `to` a scene.
struct SetPairTransition {
    Uuid from;
    Uuid to;
    std::optional<Transition> transition;
    friend bool operator==(const SetPairTransition&, const SetPairTransition&) = default;
};
constexpr auto describe(json::As<SetPairTransition>) {
    return json::fields(json::required("from", &SetPairTransition::from),
                        json::required("to", &SetPairTransition::to),
                        json::optional_defaulted("transition", &SetPairTransition::transition)
                            .omit_when(json::when_none));
}

struct SetMoveItem {
    Uuid item;
    std::optional<MoveItem> settings;
    friend bool operator==(const SetMoveItem&, const SetMoveItem&) = default;
};
constexpr auto describe(json::As<SetMoveItem>) {
    return json::fields(json::required("item", &SetMoveItem::item),
                        json::optional("settings", &SetMoveItem::settings));
}

// The whole list of named transitions; it replaces the one before.
struct SetSavedTransitions {
    std::vector<Transition> transitions;
    friend bool operator==(const SetSavedTransitions&, const SetSavedTransitions&) = default;
};
constexpr auto describe(json::As<SetSavedTransitions>) {
    return json::fields(json::required("transitions", &SetSavedTransitions::transitions));
}

// None leaves the routing of the transitions' sound to the mixer.
struct SetTransitionAudio {
    std::optional<AudioVisibility> visibility;
    friend bool operator==(const SetTransitionAudio&, const SetTransitionAudio&) = default;
};
constexpr auto describe(json::As<SetTransitionAudio>) {
    return json::fields(json::optional_defaulted("visibility", &SetTransitionAudio::visibility)
                            .omit_when(json::when_none));
}

// Whether apps on the OBS-compatible remote control may start the replay buffer: `off` forbids.
struct SetObsReplayOff {
    bool off = false;
    friend bool operator==(const SetObsReplayOff&, const SetObsReplayOff&) = default;
};
constexpr auto describe(json::As<SetObsReplayOff>) {
    return json::fields(json::required("off", &SetObsReplayOff::off));
}

// None: the virtual camera sends what is on air.
struct SetVcamScene {
    std::optional<Uuid> scene;
    friend bool operator==(const SetVcamScene&, const SetVcamScene&) = default;
};
constexpr auto describe(json::As<SetVcamScene>) {
    return json::fields(
        json::optional_defaulted("scene", &SetVcamScene::scene).omit_when(json::when_none));
}

}  // namespace tandra::commands
