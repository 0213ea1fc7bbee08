#pragma once
// "--title-bar-tip <object name>" in a picture run: 900 ms after start the named control of the
// window gets a tool-tip request at its centre, and 400 ms later the tip that came up is pictured
// beside the "--snapshot" picture (its name with "-tip.png" in place of ".png") and written as
// "title-bar-tip: <name> accessible name "<name>" | tip "<text>" | saved" ("none" without a tip,
// "FAIL" when no picture was written). The run then goes on as a plain picture run: the window
// is pictured after its options' steps and that picture ends it.

#include <QString>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The tip's picture path: the snapshot path without a final ".png", then "-tip.png".
QString tipPicturePath(const QString& snapshot);
// The report line of the tip found (null: none); `saved` says whether its picture was written.
QString titleBarTipLine(const QString& objectName, const QWidget& control, const QWidget* tip, bool saved);

HookRow titleBarTipHook();

}  // namespace tandra::selftest
