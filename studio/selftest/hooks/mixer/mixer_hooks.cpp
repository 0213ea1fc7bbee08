#include "selftest/hooks/mixer/mixer_hooks.h"

#include "selftest/hooks/mixer/app_audio_picker_hook.h"
#include "selftest/hooks/mixer/idle_wakeups_hook.h"
#include "selftest/hooks/mixer/mixer_live_hook.h"
#include "selftest/hooks/mixer/mixer_rows_check.h"
#include "selftest/hooks/mixer/mixer_scene_audio_check.h"
#include "selftest/hooks/mixer/mixer_strips_check.h"
#include "selftest/hooks/mixer/mixer_wheel_check.h"
#include "selftest/hooks/mixer/monitor_when_check.h"
#include "selftest/hooks/mixer/new_source_card_check.h"
#include "selftest/hooks/mixer/viewer_mix_picture.h"
#include "selftest/hooks/mixer/viewer_mix_scroll_check.h"

namespace tandra::selftest {

std::vector<HookRow> mixerHooks() {
    std::vector<HookRow> rows{mixerLiveHook(), appAudioPickerHook(), mixerStripsCheckHook(), mixerRowsCheckHook(),
                              viewerMixScrollCheckHook(), viewerMixPictureHook(), mixerSceneAudioHook(),
                              monitorWhenCheckHook(), mixerMenuHook(), mixerWheelHook(), idleWakeupsHook()};
    for (HookRow& row : newSourceCardHooks()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra::selftest
