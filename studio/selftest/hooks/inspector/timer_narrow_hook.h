#pragma once
// "--timer-narrow <folder>": a timer of 999:59:59 is added as "Narrow timer" and selected, and the
// inspector's dock is made 640, 320 and 260 px wide, then just as wide as its page needs and as
// narrow as the window's splitter allows. At each width the Timer section is scrolled into view,
// measured (the page wider than the view, widgets reaching past it, the section's own labels and
// buttons squeezed) and pictured; at the narrowest width only the widest widgets are named. One
// report; 0 without problems, else 11 (11, 12 or 13 when the set-up fails).

#include <QString>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// "<class> \"<text>\"": a label's or button's text or a dropdown's current text, cut to 60.
QString describeTimerWidget(const QWidget& widget);

HookRow timerNarrowHook();

}  // namespace tandra::selftest
