#pragma once
// app_in_front and app_left_front triggers: which window in front matches a trigger (a game, any
// app told by its title, or a named program), the debounce that says when a matching app has
// come to the front or left it, and the "tandra-front" pass that starts, ends and puts back the
// rules four times a second.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "automation/triggers/rule_firing.h"
#include "base/thread.h"
#include "model/automation/trigger_app.h"

namespace tandra {

struct ModelState;

// What the desktop says of the window in front.
struct FrontWindow {
    std::string title;
    std::string program;  // may be empty
    uint64_t window = 0;  // the desktop's handle
    std::string executable;  // full path; may be empty
    uint32_t pid = 0;
};

// The app a trigger follows.
struct FrontApp {
    std::string program;  // the window's program, else its executable's file name
    std::string window;   // the title
    uint64_t handle = 0;
    std::string label;    // why it counted as a game; empty otherwise
    friend bool operator==(const FrontApp&, const FrontApp&) = default;
};

struct FrontWatch {
    std::optional<FrontApp> current;
    std::optional<std::chrono::nanoseconds> enter_since;
    std::optional<std::chrono::nanoseconds> leave_since;
    bool initialized = false;
};

namespace app_events {
struct Nothing {};
struct CameToFront {
    FrontApp app;
};
struct LeftFront {
    FrontApp app;
    bool closed = false;
};
}  // namespace app_events
using AppEvent = std::variant<app_events::Nothing, app_events::CameToFront, app_events::LeftFront>;

// The desktop's foreground window, as the engine's "front" slot holds it.
class ForegroundWatcher {
  public:
    virtual ~ForegroundWatcher() = default;
    virtual std::optional<FrontWindow> current_front() = 0;
    virtual bool window_alive(uint64_t window) = 0;
    // Present while the watcher cannot tell (a Wayland desktop, no display): nothing moves.
    virtual std::optional<std::string> front_unavailable() = 0;
};

// The program stems the collection's captures know as games, each once.
std::vector<std::string> collect_known_games(const ModelState& snapshot);

// The display name of a program: its last path component without a ".exe" ending (any case).
std::string front_app_name(std::string_view program);

// None when the window does not match; else the label (empty unless a game matched).
std::optional<std::string> match_front_app(const AppWatch& trigger, const FrontWindow& window,
                                           std::span<const std::string> known_games,
                                           uint32_t own_pid);

FrontApp front_app_record(const FrontWindow& window, std::string label);

AppEvent update_front_watch(FrontWatch& watch, const AppWatch& trigger,
                            const std::optional<FrontWindow>& window,
                            std::span<const std::string> known_games, uint32_t own_pid,
                            const std::function<bool(uint64_t)>& window_alive,
                            std::chrono::nanoseconds now);

// "front.app", "front.window", "front.program" and the same under "trigger.".
TriggerFields front_window_variables(const FrontApp& app);

// One pass of the front thread over the snapshot's enabled app rules.
class FrontAppPass {
  public:
    void pass(const ModelState& snapshot, ForegroundWatcher* watcher, RuleFiring& firing,
              uint32_t own_pid, std::chrono::nanoseconds now);

  private:
    struct Followed {
        AppWatch trigger;
        FrontWatch watch;
    };
    std::map<Uuid, Followed> states_;
};

struct FrontAppInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    std::function<std::shared_ptr<ForegroundWatcher>()> watcher;  // copied out of "front"
    RuleFiring* firing = nullptr;
    std::function<std::chrono::nanoseconds()> now;  // monotonic
    uint32_t own_pid = 0;
};

NamedThread start_front_apps(FrontAppInputs inputs);

}  // namespace tandra
