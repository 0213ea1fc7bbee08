#include "selftest/hooks/live/live_hooks.h"

#include "selftest/hooks/live/add_platform_hook.h"
#include "selftest/hooks/live/camera_hook.h"
#include "selftest/hooks/live/camera_source_hook.h"
#include "selftest/hooks/live/destination_audio_hook.h"
#include "selftest/hooks/live/end_stream_hook.h"
#include "selftest/hooks/live/go_live_check_hook.h"
#include "selftest/hooks/live/go_live_pictures.h"
#include "selftest/hooks/live/go_live_whip_hook.h"
#include "selftest/hooks/live/live_menu_hook.h"
#include "selftest/hooks/live/live_test_hook.h"
#include "selftest/hooks/live/orbisk_setup_hook.h"
#include "selftest/hooks/live/quit_while_live_hook.h"
#include "selftest/hooks/live/record_hook.h"
#include "selftest/hooks/live/sign_in_hook.h"
#include "selftest/hooks/live/soak_hook.h"
#include "selftest/hooks/live/stream_info_banner_hook.h"
#include "selftest/hooks/live/stream_info_hook.h"

namespace tandra::selftest {

std::vector<HookRow> liveHooks() {
    std::vector<HookRow> rows{quitWhileLiveHook(), cameraHook(), cameraSourceHook(), liveMenuHook(), addPlatformHook(),
                              streamInfoHook(), orbiskSetupHook(), streamInfoBannerHook(), goLiveCheckHook(),
                              goLiveWhipHook(), destinationAudioHook(), soakOrbiskHook(),
                              recordHook()};
    for (std::vector<HookRow> family : {endStreamHooks(), goLivePictureHooks(), signInHooks(), liveTestHooks()}) {
        for (HookRow& row : family) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace tandra::selftest
