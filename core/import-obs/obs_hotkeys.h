#pragma once
// OBS hotkey bindings as the key chord texts our automations carry: "Ctrl+Shift+F5".

#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra {

// The first binding of the list; none for a key our hotkeys don't know.
std::optional<std::string> obs_key_chord(const json::Value& bindings);

// Modifiers Ctrl, Alt, Shift and Meta, each at most once, then one key name, joined with "+".
bool is_valid_key_chord(std::string_view chord);

}  // namespace tandra
