#include "selftest/hooks/inspector/inspector_hooks.h"

#include "selftest/hooks/inspector/inspector_fit_hook.h"
#include "selftest/hooks/inspector/inspector_fold_hook.h"
#include "selftest/hooks/inspector/inspector_lock_hook.h"
#include "selftest/hooks/inspector/inspector_narrow_hook.h"
#include "selftest/hooks/inspector/inspector_reach_hook.h"
#include "selftest/hooks/inspector/inspector_scroll_hook.h"
#include "selftest/hooks/inspector/sound_from_hook.h"
#include "selftest/hooks/inspector/timer_narrow_hook.h"
#include "selftest/hooks/inspector/title_bar_tip_hook.h"

namespace tandra::selftest {

std::vector<HookRow> inspectorHooks() {
    return {inspectorFitHook(), timerNarrowHook(), inspectorReachHook(), inspectorScrollHook(), soundFromHook(),
            inspectorLockHook(), inspectorNarrowHook(), titleBarTipHook(),
            inspectorFoldHook()};
}

}  // namespace tandra::selftest
