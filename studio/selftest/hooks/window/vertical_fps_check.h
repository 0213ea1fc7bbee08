#pragma once
// "--vertical-fps-check <folder>": the frame-rate rules of the vertical canvas on a collection
// without one. It draws on the main canvas's clock, at the main rate or a whole fraction of it; a
// new one takes the main rate; the header bar's "Vertical frame rate" menu offers exactly the
// allowed rates and says why; a pick is one undo step; lowering the main rate pulls it down and
// raising it again leaves it; a vertical destination sends 30 fps unless it has a rate of its own;
// the canvas switch names its rate. One line a check ("  [ok]   " or "  [FAIL] "), pictures of two
// destination editors and of the window in the folder, and on standard output "vertical-fps: ok"
// (0) or "vertical-fps: FAIL (<count>)" (1). It turns the vertical canvas on and changes rates, so
// it runs only on a collection named on the command line.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QMenu;

namespace tandra::selftest {

// The canvas record's "fps" as people read it ("num" 0 and "den" 1 when missing, a "den" below 2
// read as 1).
QString canvasFpsText(const QJsonObject& canvas);
// The rates the vertical canvas may run at beside a main rate, as texts.
QStringList allowedRateTexts(qint32 num, qint32 den);
// The menu's entries without separators, " ✓" after a checked one.
QStringList menuEntries(const QMenu& menu);

HookRow verticalFpsCheckHook();

}  // namespace tandra::selftest
