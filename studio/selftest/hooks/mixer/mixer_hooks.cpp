#include "selftest/hooks/mixer/mixer_hooks.h"

#include "selftest/hooks/mixer/app_audio_picker_hook.h"
#include "selftest/hooks/mixer/mixer_live_hook.h"

namespace tandra::selftest {

std::vector<HookRow> mixerHooks() {
    return {mixerLiveHook(), appAudioPickerHook()};
}

}  // namespace tandra::selftest
