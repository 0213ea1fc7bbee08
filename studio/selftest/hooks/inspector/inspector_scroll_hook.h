#pragma once
// "--inspector-scroll <position>": 1200 ms after start the inspector is scrolled to that position,
// as a picture or another check wants it; it ends nothing.

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

void restoreInspectorScroll(QWidget& window, int position);

HookRow inspectorScrollHook();

}  // namespace tandra::selftest
