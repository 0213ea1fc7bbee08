#pragma once
// "--inspector-reach <folder>" [--reach-type <type id>] [--select <layer>]: the inspector's scroll
// area is made 220, 320, 460 and 640 px wide in turn, and at each width, scrolled to the end, the
// last control of the page (a layer with three filters, so that its page is long) must be in view.
// A picture per width; 0 when every width reaches the end, else 11 (11, 12 or 13 when the set-up
// fails).

#include <QString>

#include "selftest/registry.h"

class QScrollArea;

namespace tandra::selftest {

// Scrolled to the end, how far the lowest widget of the page ends below the view, told as the
// failure at that width; empty when the page's end is in view (one pixel of slack).
QString pageEndBelowView(QScrollArea& area, int width);

HookRow inspectorReachHook();

}  // namespace tandra::selftest
