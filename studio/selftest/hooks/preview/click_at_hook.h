#pragma once
// "--click-at FX:FY[,FX:FY...]" with "--snapshot <path>": the preview clicked at each point, given
// as fractions of the canvas ((0, 0) its top left, (1, 1) its bottom right; a missing or unreadable
// number reads as 0), one line "click-at <point> -> <name>" a click naming the edited scene's layer
// then selected ("(none)" for none, or one inside a nested scene), then the main window pictured:
// 0 when written, 3 when not.

#include <QPointF>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow clickAtHook();

// One point of the switch's value as fractions of the canvas.
QPointF clickFraction(const QString& point);

}  // namespace tandra::selftest
