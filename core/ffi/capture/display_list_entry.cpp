// The C interface's list of the desktop's displays. A desktop that cannot be reached, or one
// whose displays only its screen-cast portal offers, answers "[]".

#include <vector>

#include "answers/card_answers.h"
#include "capture/targets/desktop_targets.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::vector<DisplayRecord> desktop_displays() {
    std::vector<DisplayRecord> out;
    Result<capture::DesktopTargets> targets = capture::desktop_targets();
    if (!targets) {
        return out;
    }
    out.reserve(targets->displays.size());
    for (const capture::DisplayRecord& display : targets->displays) {
        out.push_back({display.id, display.name, display.x, display.y, display.width,
                       display.height, display.primary});
    }
    return out;
}

}  // namespace
}  // namespace tandra

char* core_list_displays(void) {
    return tandra::guarded_entry("core_list_displays", []() -> char* {
        return tandra::value_to_c_string(tandra::display_entries(tandra::desktop_displays()));
    });
}
