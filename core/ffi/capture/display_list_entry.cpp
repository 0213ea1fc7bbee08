// The C interface's list of the desktop's displays. A desktop that cannot be reached, or one
// whose displays only its screen-cast portal offers, answers "[]".

#include <utility>
#include <vector>

#include "answers/card_answers.h"
#include "capture/targets/desktop_targets.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

std::vector<capture::DisplayRecord> desktop_displays() {
    Result<capture::DesktopTargets> targets = capture::desktop_targets();
    if (!targets) {
        return {};
    }
    return std::move(targets->displays);
}

}  // namespace
}  // namespace tandra

char* core_list_displays(void) {
    return tandra::guarded_entry("core_list_displays", []() -> char* {
        return tandra::value_to_c_string(tandra::display_entries(tandra::desktop_displays()));
    });
}
