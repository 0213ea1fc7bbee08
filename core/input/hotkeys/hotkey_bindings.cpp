#include "input/hotkeys/hotkey_bindings.h"

namespace tandra {

HotkeyRules hotkey_rules(const ModelState& state) {
    HotkeyRules rules;
    for (const auto& [id, rule] : state.rules) {
        if (rule->enabled && rule->hotkey) {
            rules[*rule->hotkey].push_back(id);
        }
    }
    return rules;
}

}  // namespace tandra
