#pragma once
// A rule's "hotkey" text and back. The text names the modifiers Ctrl, Alt, Shift and Meta in that
// order and the key by a name that holds no "+" or ",": "Minus", "Equal", "Comma", "Period" and
// "Slash" for those keys, "Tab", "Insert" and "Return". The core's combo reader takes these names.

#include <QString>

namespace tandra {

// The hotkey text of one key combination given as Qt's portable key text ("Ctrl+Shift+A",
// "Num+Enter", "Ctrl+-"); empty for an empty combination.
QString hotkeyText(const QString& portableCombination);
// The portable key text Qt reads back into the same combination. Qt 6.4's reader refuses the
// renamed punctuation keys ("Ctrl+Minus"), so they go back to their characters ("Ctrl+-").
QString hotkeyPortableText(const QString& hotkey);

}  // namespace tandra
