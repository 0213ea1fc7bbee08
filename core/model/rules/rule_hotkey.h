#pragma once
// Whether a rule's hotkey is one the studio can watch from any application.

#include <string_view>

namespace tandra {

// Modifiers ("Ctrl", "Alt", "Shift", "Meta", each at most once) joined by "+" to one key: a single
// ASCII letter or digit, a named key such as "PgUp" or "Space", or "F1" to "F24". Names are exact
// in case; a text of modifiers alone, or with nothing after the last "+", is refused.
bool is_watchable_hotkey(std::string_view text);

}  // namespace tandra
