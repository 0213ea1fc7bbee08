#pragma once
// Where the hotkey listener reads the keyboard: a fresh reading on each refresh, then which keys
// and modifiers were down at that reading.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "input/hotkeys/hotkey_combo.h"

namespace tandra {

class KeySource {
  public:
    virtual ~KeySource() = default;
    // A combination the source could not claim, and why.
    struct Refusal {
        std::string text;
        std::string reason;
    };
    // The combinations the listener watches from now on; a source that must claim keys from the
    // system (grab them) does so here, gives up the ones of the previous list, and answers the
    // combinations it could not claim (another application holds them).
    virtual std::vector<Refusal> watch(const std::vector<Combo>& combos) = 0;
    // Takes a fresh reading of the keyboard, or says why it could not.
    virtual Result<void> refresh() = 0;
    // As of the last reading: whether the key (by keysym) is down.
    virtual bool key_down(uint32_t keysym) const = 0;
    // As of the last reading: whether either key of the modifier is down.
    virtual bool modifier_down(HotkeyModifier modifier) const = 0;
};

}  // namespace tandra
