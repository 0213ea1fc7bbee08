#pragma once
// Linux's key numbers (the kernel's input codes, which X servers on evdev give as key code minus
// 8) as the legacy key codes of keyboard reports, so the hub's one key table serves them too.

#include <cstdint>
#include <optional>

namespace tandra::input {

// The legacy key code of a Linux key number; nothing for a key the keyboard reports never send.
std::optional<uint16_t> legacy_key_from_linux(uint16_t linux_key);

}  // namespace tandra::input
