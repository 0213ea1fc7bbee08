#include "input/hotkeys/hotkey_threads.h"

#include <system_error>
#include <utility>

namespace tandra {

std::expected<HotkeyListener, std::string> start_hotkey_listener(std::shared_ptr<HotkeyBindings>) {
    return std::unexpected(std::string("global hotkeys are not available on this system"));
}

std::expected<NamedThread, std::string> start_thread(std::string name, ThreadBody body) {
    std::string shown = name;  // the thread takes its own copy, also when it is refused
    try {
        return NamedThread(std::move(name), std::move(body));
    } catch (const std::system_error& refused) {
        return std::unexpected("could not start the thread \"" + shown +
                               "\": " + refused.code().message());
    }
}

void run_hotkey_bridge(const SwapCell<ModelState>& snapshots, EventSubscription& events,
                       HotkeyBindings& bindings) {
    do {
        // A notice may come before the first state is published; the table then stays as it is.
        if (auto state = snapshots.load()) {
            HotkeyRules rules = hotkey_rules(*state);
            std::lock_guard guard(bindings.lock);
            bindings.rules = std::move(rules);
        }
    } while (events.recv());
}

std::expected<NamedThread, std::string> start_hotkey_threads(
    std::shared_ptr<const SwapCell<ModelState>> snapshots, EventSubscription events,
    const HotkeyListenerStart& start_listener, const ThreadStart& start) {
    auto bindings = std::make_shared<HotkeyBindings>();
    auto listener = start_listener(bindings);
    if (!listener) {
        return std::unexpected(std::move(listener.error()));
    }
    return start(
        "tandra-hotkey-bridge",
        [snapshots = std::move(snapshots), events = std::move(events),
         bindings = std::move(bindings), listener = std::move(*listener)](std::stop_token) mutable {
            run_hotkey_bridge(*snapshots, events, *bindings);
        });
}

}  // namespace tandra
