#pragma once
// The chat overlay's alert hooks: they give the selected chat overlay its alert sound, picture or
// words, fire one test follow alert and say so on the log; neither ends the run.
//
//   "--chat-alert-sound <sound>" with "--chat-alert-image <picture>" and "--chat-alert-menu <png>"
//   "--chat-alert-words <png>"   the alert words dialog's picture, its first line filled and saved
// and the meter levels line that ends their runs ("--levels-after").

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> chatAlertHooks();

}  // namespace tandra::selftest
