#pragma once
// The two threads that serve the rules' hotkeys while a collection is open: the listener
// "tandra-hotkeys", which watches the keyboard from any application, and the bridge
// "tandra-hotkey-bridge", which follows the model and keeps the binding table the listener reads.

#include <expected>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "base/swap_cell.h"
#include "base/thread.h"
#include "input/hotkeys/hotkey_bindings.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"

namespace tandra {

// What the listener leaves running; the bridge holds it, so it lives as long as the bridge.
struct HotkeyListener {
    std::vector<NamedThread> threads;
};

// Starts a listener on the given table, or answers why it could not.
using HotkeyListenerStart =
    std::function<std::expected<HotkeyListener, std::string>(std::shared_ptr<HotkeyBindings>)>;

// The system's own listener. This system has none the studio may use (global keys need the X
// server or a desktop portal), so it answers that hotkeys are not available.
std::expected<HotkeyListener, std::string> start_hotkey_listener(
    std::shared_ptr<HotkeyBindings> bindings);

using ThreadBody = std::move_only_function<void(std::stop_token)>;
// Runs `body` on a new thread called `name`, or answers why the system refused the thread; a
// refused body is destroyed with everything it holds.
using ThreadStart = std::function<std::expected<NamedThread, std::string>(std::string, ThreadBody)>;
std::expected<NamedThread, std::string> start_thread(std::string name, ThreadBody body);

// The bridge's work until the model ends: the table is filled from the published state at once
// and again after every notice, until the subscription reports the model gone.
void run_hotkey_bridge(const SwapCell<ModelState>& snapshots, EventSubscription& events,
                       HotkeyBindings& bindings);

// Makes the empty table, starts the listener on it, then the bridge with the subscription, the
// table and the listener's threads. Answers the bridge thread, or the listener's failure, or the
// system's refusal of the bridge thread; after a failure nothing of either is left running.
std::expected<NamedThread, std::string> start_hotkey_threads(
    std::shared_ptr<const SwapCell<ModelState>> snapshots, EventSubscription events,
    const HotkeyListenerStart& start_listener, const ThreadStart& start = start_thread);

}  // namespace tandra
