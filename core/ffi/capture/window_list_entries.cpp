// The window lists of the C interface: one entry per top-level window of the desktop, in its
// order, with the window a saved identifier stands for marked. A desktop that cannot be reached,
// or one whose windows only its screen-cast portal offers, lists no windows.

#include <optional>
#include <string>
#include <vector>

#include "answers/plain/capture_targets.h"
#include "answers/capture_answers.h"
#include "ffi/c_text_argument.h"
#include "capture/targets/desktop_targets.h"
#include "capture/targets/screen_games.h"
#include "capture/targets/window_games.h"
#include "capture/targets/window_list.h"
#include "capture/targets/window_match.h"
#include "capture/targets/window_spec.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::vector<capture::WindowRecord> desktop_windows() {
    Result<capture::DesktopTargets> targets = capture::desktop_targets();
    return targets ? std::move(targets->windows) : std::vector<capture::WindowRecord>();
}

// Every window's entry; the best fit for the saved identifier (1 and 2 are priorities of their
// own, any other number the class's) is the matched one. No identifier, or one that does not
// read, matches nothing.
json::Array window_entries(const char* saved, int32_t priority) {
    const std::vector<capture::WindowRecord> windows = desktop_windows();
    std::optional<uint64_t> matched;
    if (const std::optional<capture::WindowSpec> spec = capture::parse_saved_window_spec(
            c_text_argument(saved), priority == 1 || priority == 2 ? priority : 0)) {
        if (const capture::WindowRecord* best = capture::best_window_match(*spec, windows)) {
            matched = best->window;
        }
    }
    json::Array out;
    out.reserve(windows.size());
    for (const capture::WindowRecord& window : windows) {
        out.push_back(window_entry_json(
            {window.title, window.class_name, window.exe, window.window}, window.path, matched,
            capture::recognise_game(window.path, window.exe, {})));
    }
    return out;
}

}  // namespace
}  // namespace tandra

char* core_window_list(const char* saved_window, int32_t priority) {
    return tandra::guarded_entry("core_window_list", [&]() -> char* {
        return tandra::value_to_c_string(
            tandra::json::Value(tandra::window_entries(saved_window, priority)));
    });
}

char* core_capture_window_list(const char* saved_window, int32_t priority) {
    return tandra::guarded_entry("core_capture_window_list", [&]() -> char* {
        // The programs started for capture through the Vulkan layer lead the list; this studio
        // starts none yet, so only the desktop's windows follow.
        const std::vector<tandra::LaunchedGame> launched;
        const std::optional<std::string> saved =
            saved_window ? std::optional<std::string>(tandra::c_text_argument(saved_window))
                         : std::nullopt;
        tandra::json::Value list = tandra::launched_game_entries(
            launched, tandra::capture::launched_capture_executable(saved),
            [](std::string_view title, std::string_view window_class, std::string_view exe) {
                return tandra::saved_window_text(title, window_class, exe);
            });
        tandra::json::Array& entries = std::get<tandra::json::Array>(list.data);
        for (tandra::json::Value& entry : tandra::window_entries(saved_window, priority)) {
            entries.push_back(std::move(entry));
        }
        return tandra::value_to_c_string(list);
    });
}

char* tandra_screen_games(const char* filter, int32_t flags) {
    static_cast<void>(flags);  // no flag is defined yet
    return tandra::guarded_entry("tandra_screen_games", [&]() -> char* {
        const std::vector<tandra::capture::WindowRecord> windows = tandra::desktop_windows();
        return tandra::value_to_c_string(tandra::json::Value(
            tandra::capture::screen_game_entries(windows, tandra::c_text_argument(filter))));
    });
}
