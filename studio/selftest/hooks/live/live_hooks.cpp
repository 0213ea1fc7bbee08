#include "selftest/hooks/live/live_hooks.h"

#include "selftest/hooks/live/add_platform_hook.h"
#include "selftest/hooks/live/camera_hook.h"
#include "selftest/hooks/live/camera_source_hook.h"
#include "selftest/hooks/live/end_stream_hook.h"
#include "selftest/hooks/live/go_live_check_hook.h"
#include "selftest/hooks/live/go_live_pictures.h"
#include "selftest/hooks/live/live_menu_hook.h"
#include "selftest/hooks/live/live_test_hook.h"
#include "selftest/hooks/live/orbisk_setup_hook.h"
#include "selftest/hooks/live/sign_in_hook.h"
#include "selftest/hooks/live/stream_info_banner_hook.h"
#include "selftest/hooks/live/stream_info_hook.h"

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
    std::vector<HookRow> rows{quitWhileLive, cameraHook(), cameraSourceHook(), liveMenuHook(), addPlatformHook(),
                              streamInfoHook(), orbiskSetupHook(), streamInfoBannerHook(), goLiveCheckHook()};
    for (std::vector<HookRow> family : {endStreamHooks(), goLivePictureHooks(), signInHooks(), liveTestHooks()}) {
        for (HookRow& row : family) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace tandra::selftest
