#include "selftest/hooks/inspector/inspector_hooks.h"

#include "selftest/hooks/inspector/apply_effect_hook.h"
#include "selftest/hooks/inspector/apply_gradient_hook.h"
#include "selftest/hooks/inspector/aurora_shots_hook.h"
#include "selftest/hooks/inspector/inspector_fit_hook.h"
#include "selftest/hooks/inspector/inspector_fold_hook.h"
#include "selftest/hooks/inspector/inspector_lock_hook.h"
#include "selftest/hooks/inspector/inspector_narrow_hook.h"
#include "selftest/hooks/inspector/inspector_reach_hook.h"
#include "selftest/hooks/inspector/inspector_scroll_hook.h"
#include "selftest/hooks/inspector/pick_font_hook.h"
#include "selftest/hooks/inspector/scrub_test_hook.h"
#include "selftest/hooks/inspector/sound_from_hook.h"
#include "selftest/hooks/inspector/timer_narrow_hook.h"
#include "selftest/hooks/inspector/title_bar_tip_hook.h"

namespace tandra::selftest {

std::vector<HookRow> inspectorHooks() {
    std::vector<HookRow> rows{inspectorFitHook(), timerNarrowHook(), inspectorReachHook(), inspectorScrollHook(), soundFromHook(),
            inspectorLockHook(), inspectorNarrowHook(), titleBarTipHook(),
            inspectorFoldHook(), applyEffectHook(), pickFontHook(), applyGradientHook(), auroraShotsHook()};
    for (HookRow& row : scrubTestHooks()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra::selftest
