#pragma once
// The check of Theme Studio's preview, theme by theme: "--theme-studio-coverage" and the theme ids
// after it (none: the theme in use) applies each, opens the studio on a new theme from it, asks
// the studio which places the preview lacks or can't show, makes the text on the danger colour
// too light and sees that its failing check lights the preview's delete button alone. One line,
// "theme-studio-coverage: ok" with the token count and the themes, or "... FAIL" and what failed;
// 0 or 1.

#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow themeCoverageHook();

// The theme ids after the switch, up to the next argument that begins with "--".
QStringList coverageThemes(const QStringList& arguments);

}  // namespace tandra::selftest
