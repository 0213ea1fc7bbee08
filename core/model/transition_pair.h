#pragma once
// The transition played between one ordered pair of scenes: from a scene or a scene divider (any
// scene listed below it) to a scene.

#include "base/base.h"
#include "json/json.h"
#include "model/transition.h"

namespace tandra {

struct TransitionPair {
    Uuid from;
    Uuid to;
    Transition transition;

    friend bool operator==(const TransitionPair&, const TransitionPair&) = default;
};

constexpr auto describe(json::As<TransitionPair>) {
    using P = TransitionPair;
    return json::record("TransitionPair", json::required("from", &P::from),
                        json::required("to", &P::to),
                        json::required("transition", &P::transition));
}

}  // namespace tandra
