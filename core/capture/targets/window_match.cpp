#include "capture/targets/window_match.h"

#include <string>
#include <string_view>

#include "base/unicode.h"
#include "capture/targets/window_games.h"

namespace tandra::capture {
namespace {

bool same(std::string_view a, std::string_view b) {
    return to_upper(a) == to_upper(b);
}

// Classes that many programs share: by themselves they say nothing of which window it is.
bool generic_class(const std::string& saved_class) {
    const std::string upper = to_upper(saved_class);
    return upper.find("CHROME") != std::string::npos || upper.find("SDL_APP") != std::string::npos;
}

bool packaged_app_class(std::string_view saved_class) {
    return saved_class == "WinUIDesktopWin32WindowClass" ||
           saved_class == "Windows.UI.Core.CoreWindow";
}

}  // namespace

uint32_t window_match_score(const WindowSpec& spec, const WindowRecord& window) {
    const bool class_same = same(spec.class_name, window.class_name);
    const bool exe_same = same(spec.exe, window.exe);
    const bool exe_known = exe_same && !trim_white_space(spec.exe).empty();
    const bool title_same = same(spec.title, window.title);
    if (spec.is_game && !exe_same &&
        is_known_non_game(window.path.empty() ? window.exe : window.path)) {
        return no_window_match;
    }
    if (spec.match_mode == 0 && generic_class(spec.class_name)) {
        return title_same ? 0 : no_window_match;
    }
    if (packaged_app_class(spec.class_name)) {
        if (spec.match_mode == 2 && !exe_same) {
            return no_window_match;
        }
        return title_same ? 0 : no_window_match;
    }
    switch (spec.match_mode) {
        case 1:
            return title_same ? 0 : no_window_match;
        case 2:
            return exe_same ? (title_same ? 0 : 1) : no_window_match;
        default:
            if (class_same) {
                return (exe_same ? 0 : 4096) + (title_same ? 0 : 1);
            }
            if (exe_known && title_same) {
                return 8192;
            }
            if (spec.is_game && exe_known) {
                return is_generic_host(spec.exe) || is_known_non_game(spec.exe) ? no_window_match
                                                                                : 16384;
            }
            return no_window_match;
    }
}

const WindowRecord* best_window_match(const WindowSpec& spec,
                                      std::span<const WindowRecord> windows) {
    const WindowRecord* best = nullptr;
    uint32_t best_score = no_window_match;
    for (const WindowRecord& window : windows) {
        const uint32_t score = window_match_score(spec, window);
        if (score < best_score) {
            best = &window;
            best_score = score;
            if (score == 0) {
                break;
            }
        }
    }
    return best;
}

}  // namespace tandra::capture
