#pragma once
// The transition that plays when the scene `to` comes on air while `from` is on air; `from` may
// also be a scene divider.

#include <concepts>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/transitions/transition.h"

namespace tandra {

struct TransitionPair {
    Uuid from;
    Uuid to;
    Transition transition;

    friend bool operator==(const TransitionPair&, const TransitionPair&) = default;
};

template <std::same_as<TransitionPair> Self>
constexpr auto describe(json::As<Self>) {
    using P = Self;
    return json::record("TransitionPair", json::required("from", &P::from),
                        json::required("to", &P::to), json::required("transition", &P::transition));
}

}  // namespace tandra
