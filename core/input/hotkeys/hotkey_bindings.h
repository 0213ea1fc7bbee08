#pragma once
// Which rules each hotkey runs: the table the hotkey bridge keeps up to date from the model and
// the hotkey listener looks a pressed key up in.

#include <string>
#include <unordered_map>
#include <vector>

#include "base/named_lock.h"
#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// Hotkey text, exactly as the rule carries it, to the ids of the rules that carry it, in id order.
using HotkeyRules = std::unordered_map<std::string, std::vector<Uuid>>;

// Shared by the open core, the listener and the bridge; reached only under its lock "bound". A
// thread that failed while holding it leaves it broken, and a later strict take fails naming it.
struct HotkeyBindings {
    NamedLock<HotkeyRules> bound{"bound"};
};

// The enabled rules of `state` that carry a hotkey, grouped by its text, in the rule map's order.
HotkeyRules hotkey_rules(const ModelState& state);

}  // namespace tandra
