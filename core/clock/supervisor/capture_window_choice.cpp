#include "clock/supervisor/capture_window_choice.h"

namespace tandra {

std::optional<size_t> choose_capture_window(std::span<const uint32_t> scores) {
    std::optional<size_t> best;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (scores[i] == 0) {
            return i;
        }
        if (!best || scores[i] < scores[*best]) {
            best = i;
        }
    }
    return best;
}

}  // namespace tandra
