#pragma once
// The two threads that serve the rules' hotkeys while a collection is open: the listener
// "tandra-hotkeys", which watches the keyboard from any application, and the bridge
// "tandra-hotkey-bridge", which follows the model and keeps the binding table the listener reads.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "base/swap_cell.h"
#include "base/thread.h"
#include "input/hotkeys/hotkey_bindings.h"
#include "input/hotkeys/hotkey_listener_loop.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"

namespace tandra {

// What the listener leaves running; the bridge holds it, so it lives as long as the bridge.
struct HotkeyListener {
    // The list the listener watches; the bridge gives it the hotkey texts of every table it
    // makes. None: the listener watches nothing the bridge sets.
    std::shared_ptr<HotkeyWatch> watch{};
    std::vector<NamedThread> threads;
};

// Starts a listener on the given table, or answers why it could not.
using HotkeyListenerStart =
    std::function<std::expected<HotkeyListener, std::string>(std::shared_ptr<HotkeyBindings>)>;

// The system's own listener: on an X11 desktop the X server's keyboard ($DISPLAY), running the
// rules through the runner set below. A Wayland session, or one without a display, offers the
// studio no global keys: it answers "global hotkeys are not available on this system".
std::expected<HotkeyListener, std::string> start_hotkey_listener(
    std::shared_ptr<HotkeyBindings> bindings);
// The same, running the rules through `run` (the core's automation engine) while no runner is
// set below.
HotkeyListenerStart system_hotkey_listener(RunRule run);

// Whether `error` is the answer of a session without global keys (Wayland, no display).
bool hotkeys_unavailable_here(std::string_view error);

// What a press runs each bound rule with, for every listener started after it is set, in place
// of the runner the listener is started with; cleared, the listener's own runs them (none: a
// press runs nothing).
void set_hotkey_rule_runner(RunRule run);

// Why the session has no global keys, or nothing when it is an X11 session: read from
// XDG_SESSION_TYPE, WAYLAND_DISPLAY and DISPLAY as given.
std::optional<std::string> global_keys_unavailable(const char* session_type,
                                                   const char* wayland_display,
                                                   const char* display);

using ThreadBody = std::move_only_function<void(std::stop_token)>;
// Runs `body` on a new thread called `name`, or answers why the system refused the thread; a
// refused body is destroyed with everything it holds.
using ThreadStart = std::function<std::expected<NamedThread, std::string>(std::string, ThreadBody)>;
std::expected<NamedThread, std::string> start_thread(std::string name, ThreadBody body);

// A listener on the X display named (empty: $DISPLAY): thread "tandra-hotkeys" runs the listener
// loop with the display's keyboard, and a press runs the bound rules with `run`. It fails when no
// X server answers or the thread is refused. `log` takes the listener's own lines.
HotkeyListenerStart x11_hotkey_listener(std::string display_name, RunRule run, HotkeyLog log,
                                        ThreadStart start = start_thread);

// The bridge's work until the model ends: the table is filled from the published state at once
// and again after every notice, until the subscription reports the model gone.
// With a watch, each table's hotkey texts become the watched list, after the table is replaced.
void run_hotkey_bridge(const SwapCell<ModelState>& snapshots, EventSubscription& events,
                       HotkeyBindings& bindings, HotkeyWatch* watch = nullptr);

// Makes the empty table, starts the listener on it, then the bridge with the subscription, the
// table and the listener's threads. Answers the bridge thread, or the listener's failure, or the
// system's refusal of the bridge thread; after a failure nothing of either is left running.
std::expected<NamedThread, std::string> start_hotkey_threads(
    std::shared_ptr<const SwapCell<ModelState>> snapshots, EventSubscription events,
    const HotkeyListenerStart& start_listener, const ThreadStart& start = start_thread);

}  // namespace tandra
