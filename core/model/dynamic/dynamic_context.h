#pragma once
// The moment the automation engine judges dynamic sources at, and the switches it then makes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "model/dynamic/dynamic_match.h"
#include "model/state/model_state.h"

namespace tandra {

// The context at `unix_ms` on the local clock in the system's current time zone, with the
// dynamic-source variables "category" and "title" (none when unset). Fails only for an instant
// the calendar cannot hold.
Result<MatchContext> local_match_context(int64_t unix_ms, std::optional<std::string> category,
                                         std::optional<std::string> title);

// A dynamic source whose "source" property is to show another source (none: nothing).
struct DynamicSwitch {
    Uuid dynamic;
    std::optional<Uuid> show;
    friend bool operator==(const DynamicSwitch&, const DynamicSwitch&) = default;
};

// For each dynamic source with a readable library, in id order, the choice at `context` when it
// differs from what the source shows now; a choice of the source itself or of a node that is no
// source counts as nothing. A source on air whose library waits for the next scene
// is switched only on a forced pass (a scene change).
std::vector<DynamicSwitch> dynamic_switches(const ModelState& state, const MatchContext& context,
                                            const std::function<bool(const Uuid&)>& on_air,
                                            bool forced_pass);

}  // namespace tandra
