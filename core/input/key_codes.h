#pragma once
// Keyboard keys as input overlays name them. The overlay key code is ours (held keys, watched
// keys and layouts use it); the legacy key code is a PC/AT set-1 scan code, a key sent after an
// E0 prefix written as 0x0E00 or 0xE000 plus its scan code, as keyboard reports and older layout
// files give it.

#include <cstdint>
#include <optional>

namespace tandra::input {

// A keyboard report's legacy code: the scan code itself, or for a key that came with an E0
// prefix 0x0E00 plus its low byte when the table knows that code, else 0xE000 plus it.
uint16_t legacy_key_from_scan(uint16_t scan, bool extended);

// The overlay key code of a legacy code; nothing for a code without a key.
std::optional<uint16_t> key_from_legacy(uint16_t legacy);

}  // namespace tandra::input
