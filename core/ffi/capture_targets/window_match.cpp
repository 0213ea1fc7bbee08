#include "ffi/capture_targets/window_match.h"

namespace tandra::capture {

int window_mismatch(const WindowSpec& spec, const WindowRecord& window) {
    const bool title = spec.title == window.title;
    const bool klass = spec.class_name == window.class_name;
    const bool exe = spec.exe == window.exe;
    switch (spec.match_mode) {
        case 1:
            if (!title || !klass) {
                return no_match;
            }
            return exe ? 0 : 1;
        case 2:
            if (!exe) {
                return no_match;
            }
            return (klass ? 0 : 1) + (title ? 0 : 2);
        default: {
            const int score = (klass ? 0 : 1) + (exe ? 0 : 1) + (title ? 0 : 4);
            return score >= 6 ? no_match : score;  // nothing in common
        }
    }
}

const WindowRecord* best_window_match(const WindowSpec& spec,
                                      std::span<const WindowRecord> windows) {
    const WindowRecord* best = nullptr;
    int best_score = no_match;
    for (const WindowRecord& window : windows) {
        const int score = window_mismatch(spec, window);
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
