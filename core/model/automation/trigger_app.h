#pragma once
// The triggers that watch a game or app coming to the front ("app_in_front") or leaving it
// ("app_left_front"). They are saved as the keys of `SavedInFront`, beside "kind", and held as an
// `AppWatch`, whose one app choice cannot say two things at once.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/record.h"

namespace tandra {

// A program by its file name (on a Mac, the app's name), matched without regard to case or a
// ".exe" ending; kept exactly as written.
struct AppProgram {
    std::string name;
    friend bool operator==(const AppProgram&, const AppProgram&) = default;
};
// Any app, told by its window title.
struct AppAnyApp {
    friend bool operator==(const AppAnyApp&, const AppAnyApp&) = default;
};
// Any game, as the game capture finds one.
struct AppAnyGame {
    friend bool operator==(const AppAnyGame&, const AppAnyGame&) = default;
};
using AppChoice = std::variant<AppProgram, AppAnyApp, AppAnyGame>;

struct AppWatch {
    AppChoice choice = AppAnyGame{};
    std::string title;         // empty: any title; else text the window title must contain
    uint32_t start_ms = 1500;  // in front this long before it counts, so a launcher flashing
                               // past does not
    uint32_t stop_ms = 5000;   // something else in front this long before it counts as gone; a
                               // window that closes is gone at once
    friend bool operator==(const AppWatch&, const AppWatch&) = default;
};

struct TriggerAppInFront : AppWatch {
    friend bool operator==(const TriggerAppInFront&, const TriggerAppInFront&) = default;
};
struct TriggerAppLeftFront : AppWatch {
    friend bool operator==(const TriggerAppLeftFront&, const TriggerAppLeftFront&) = default;
};

// The keys as saved. A program of white space alone names nothing; a named program wins over
// "any_app".
struct SavedInFront {
    std::optional<std::string> program;
    bool any_app = false;
    std::string title;
    uint32_t start_ms = 1500;
    uint32_t stop_ms = 5000;
    friend bool operator==(const SavedInFront&, const SavedInFront&) = default;
};
template <std::same_as<SavedInFront> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::optional_defaulted("program", &S::program).omit_when(json::when_none),
                        json::defaulted("any_app", &S::any_app).omit_when(json::when_false),
                        json::defaulted("title", &S::title).omit_when(json::when_empty),
                        json::defaulted("start_ms", &S::start_ms),
                        json::defaulted("stop_ms", &S::stop_ms));
}

AppWatch app_watch_from_saved(SavedInFront saved);
SavedInFront saved_in_front(const AppWatch& watch);

}  // namespace tandra
