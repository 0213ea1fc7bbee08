#include "selftest/hooks/live/live_hooks.h"

#include "selftest/hooks/live/camera_hook.h"
#include "selftest/hooks/live/camera_source_hook.h"
#include "selftest/hooks/live/live_menu_hook.h"

namespace tandra::selftest {

std::vector<HookRow> liveHooks() {
    // "--quit-while-live-after <ms>": goes live on the run's collection and quits while on air.
    // Its steps come with the live window's hooks; the row already keeps it off the user's own
    // collection and off a launch without test hooks (which it ends at once with 2, no line).
    HookRow quitWhileLive;
    quitWhileLive.name = QStringLiteral("--quit-while-live-after");
    quitWhileLive.value = ValueKind::Number;
    quitWhileLive.run = RunKind::Normal;
    quitWhileLive.needsTestHooks = true;
    quitWhileLive.editsCollection = true;
    quitWhileLive.exitCodes = {0, 2};
    return {quitWhileLive, cameraHook(), cameraSourceHook(), liveMenuHook()};
}

}  // namespace tandra::selftest
