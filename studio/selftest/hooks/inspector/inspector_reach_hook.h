#pragma once
// "--inspector-reach <folder>" [--reach-type <type id>] [--select <layer>]: the inspector's scroll
// area is made 220, 320, 460 and 640 px tall in turn, and at each height, scrolled to the end, the
// last control of the page (a layer with three filters, so that its page is long) must be in view.
// A picture per height; 0 when every height reaches the end, else 11 (11, 12 or 13 when the
// set-up fails).

#include <QString>

#include "selftest/registry.h"

class QScrollArea;

namespace tandra::selftest {

// Scrolled to the end, how far the lowest widget of the page ends below the view, told as the
// failure at that height; empty when the page's end is in view (one pixel of slack).
QString pageEndBelowView(QScrollArea& area, int height);

HookRow inspectorReachHook();

}  // namespace tandra::selftest
