#include "clock/redraw_log.h"

#include <cstdlib>
#include <string>

#include "clock/clock_shared.h"

namespace tandra::clock {

bool redraw_debug_asked() {
    const char* value = std::getenv(std::string(redraw_debug_variable).c_str());
    if (value == nullptr) {
        return false;
    }
    std::string_view text(value);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return false;
    }
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    return text == "1";
}

void note_redraw(ClockShared& shared, const TickSnapshot& snapshot, bool drew, GridInstant now) {
    if (!drew) {
        return;
    }
    bool write = false;
    {
        auto note = shared.redraw_note.strict();
        const bool unchanged = note->drawn_marker == snapshot.program_marker;
        note->drawn_marker = snapshot.program_marker;
        if (!unchanged || snapshot.animating_cause.empty() || !shared.redraw_debug.load()) {
            return;
        }
        write = !note->written ||
                total_ns(saturating_between(*note->written, now)) >= redraw_note_interval_ns;
        if (write) {
            note->written = now;
        }
    }
    if (write) {
        log_line(shared, "[debug] [redraw] drawn again without a change: " +
                             std::string(snapshot.animating_cause) + "\n");
    }
}

}  // namespace tandra::clock
