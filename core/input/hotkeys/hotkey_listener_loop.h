#pragma once
// The body of the hotkey listener "tandra-hotkeys": every 16 ms it reads the keyboard and fires
// each watched combination on the pass in which it is first seen pressed after a pass in which it
// was seen released, so holding it does not repeat and one held while the listener starts does
// not fire until it was let go once.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "base/named_lock.h"
#include "base/uuid.h"
#include "input/hotkeys/hotkey_bindings.h"
#include "input/hotkeys/hotkey_combo.h"
#include "input/hotkeys/key_source.h"

namespace tandra {

// The combinations the listener watches, replaced whole by the bridge. `generation` grows with
// every replacement, so the listener claims the keys of a new list once.
struct WatchedCombos {
    std::vector<Combo> combos;
    uint64_t generation = 0;
};
struct HotkeyWatch {
    NamedLock<WatchedCombos> combos{"combos"};
};

// Parses each text and replaces the watched list with the ones that parse, in the given order.
void set_combos(HotkeyWatch& watch, const std::vector<std::string>& texts);

// Runs one rule now; the engine's refusal (a rule that no longer exists) is its own business.
using RunRule = std::function<void(const Uuid&)>;
// Given a pressed combination's text.
using HotkeyPress = std::function<void(const std::string&)>;

// The press callback: runs, in order, the rules bound to the text at the time of the press. It
// lets "bound" go before it runs them, and throws BrokenLock when a failed holder broke it.
HotkeyPress run_bound_rules(std::shared_ptr<HotkeyBindings> bindings, RunRule run);

// Whether `combo` is held in the source's last reading: its key down and each of the four
// modifiers down exactly when the combination lists it.
bool combo_active(const Combo& combo, const KeySource& keys);

// Writes one line of the listener's own (a key another application holds).
using HotkeyLog = std::function<void(const std::string&)>;

// Until `stop` is requested. A failing refresh skips the pass; a broken "combos" lock, or a
// press that finds the "bound" lock broken, ends the loop, naming the lock in the log.
void hotkey_listener_loop(std::stop_token stop, HotkeyWatch& watch, KeySource& keys,
                          const HotkeyPress& press, const HotkeyLog& log,
                          std::chrono::milliseconds pass = std::chrono::milliseconds(16));

}  // namespace tandra
