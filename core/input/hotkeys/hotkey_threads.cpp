#include "input/hotkeys/hotkey_threads.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "input/hotkeys/x11_key_source.h"

namespace tandra {

namespace {

std::mutex runner_lock;  // "hotkey runner"
RunRule& rule_runner() {
    static RunRule runner;
    return runner;
}

void write_line(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

bool set_text(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

void set_hotkey_rule_runner(RunRule run) {
    std::lock_guard guard(runner_lock);
    rule_runner() = std::move(run);
}

namespace {
constexpr std::string_view no_global_keys = "global hotkeys are not available on this system";
}  // namespace

bool hotkeys_unavailable_here(std::string_view error) { return error == no_global_keys; }

std::optional<std::string> global_keys_unavailable(const char* session_type,
                                                   const char* wayland_display,
                                                   const char* display) {
    const bool wayland = (session_type != nullptr && std::string_view(session_type) == "wayland") ||
                         set_text(wayland_display);
    if (wayland || !set_text(display)) {
        return std::string(no_global_keys);
    }
    return std::nullopt;
}

std::expected<HotkeyListener, std::string> start_hotkey_listener(
    std::shared_ptr<HotkeyBindings> bindings) {
    return system_hotkey_listener({})(std::move(bindings));
}

HotkeyListenerStart system_hotkey_listener(RunRule own) {
    return [own = std::move(own)](std::shared_ptr<HotkeyBindings> bindings)
               -> std::expected<HotkeyListener, std::string> {
        if (auto why = global_keys_unavailable(std::getenv("XDG_SESSION_TYPE"),
                                               std::getenv("WAYLAND_DISPLAY"),
                                               std::getenv("DISPLAY"))) {
            return std::unexpected(std::move(*why));
        }
        RunRule run;
        {
            std::lock_guard guard(runner_lock);
            run = rule_runner() ? rule_runner() : own;
        }
        if (!run) {
            run = [](const Uuid&) {};
        }
        return x11_hotkey_listener({}, std::move(run), write_line)(std::move(bindings));
    };
}

HotkeyListenerStart x11_hotkey_listener(std::string display_name, RunRule run, HotkeyLog log,
                                        ThreadStart start) {
    return [display_name = std::move(display_name), run = std::move(run), log = std::move(log),
            start = std::move(start)](std::shared_ptr<HotkeyBindings> bindings)
               -> std::expected<HotkeyListener, std::string> {
        Result<std::unique_ptr<KeySource>> keys = open_x11_key_source(display_name);
        if (!keys) {
            return std::unexpected("global hotkeys are not available: " + keys.error().message);
        }
        HotkeyListener listener;
        listener.watch = std::make_shared<HotkeyWatch>();
        auto thread = start("tandra-hotkeys",
                            [watch = listener.watch, keys = std::shared_ptr(std::move(*keys)),
                             press = run_bound_rules(std::move(bindings), run),
                             log](std::stop_token stop) {
                                hotkey_listener_loop(std::move(stop), *watch, *keys, press, log);
                            });
        if (!thread) {
            return std::unexpected(std::move(thread.error()));
        }
        listener.threads.push_back(std::move(*thread));
        return listener;
    };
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
                       HotkeyBindings& bindings, HotkeyWatch* watch) {
    do {
        // A notice may come before the first state is published; the table then stays as it is.
        if (auto state = snapshots.load()) {
            HotkeyRules rules = hotkey_rules(*state);
            std::vector<std::string> texts;
            texts.reserve(rules.size());
            for (const auto& [text, ids] : rules) {
                texts.push_back(text);
            }
            {
                *bindings.bound.strict() = std::move(rules);
            }
            if (watch) {
                set_combos(*watch, texts);
            }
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
            try {
                run_hotkey_bridge(*snapshots, events, *bindings, listener.watch.get());
            } catch (const BrokenLock& broken) {
                // A failed holder left "bound" or "combos" in doubt: the bridge ends, saying which.
                write_line(std::string("tandra: hotkeys stopped: ") + broken.what());
            }
        });
}

}  // namespace tandra
