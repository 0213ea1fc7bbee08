#pragma once
// Picture hooks that open one dialog of the window, each alone in a picture run, and end with 0
// when its picture was written at the "--snapshot" path, else 3.
// "--appearance": the appearance dialog, "--appearance-width" wide (below 1 or no number: the larger
// of 640 and its own width), 560 high, pictured at 900 ms and left open.
// "--recording-settings": the Recording settings dialog opened as its menu entry opens it (modal),
// pictured at 900 ms and left open.
// "--permissions-dialog": the permissions dialog, pictured at 1200 ms; with "--permissions-platform"
// ("macos", "windows", "linux" or 0-2) it shows that platform's rows, each in the state of
// "--permissions-state" (0-4; 2, still to be asked for, unless given).
// "--drop <file>": at 900 ms the file is dragged onto the middle of the window and dropped (the
// lines "drop: enter accepted" and "drop: accepted", each "true" or "false"); at 2200 ms the dialog
// the drop brought up is pictured and closed.
// "--edit-automation <name>": the automation editor on the collection's rule of that name ("--size"
// WxH when both are 1 or more), pictured at "--wait" + 400 ms and left open; 8 at once without one.

#include <QList>

#include <vector>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The appearance dialog's width for the "--appearance-width" text and its own width.
int appearanceWidth(const QString& given, int hintWidth);

struct DropAnswer {
    bool enterAccepted = false;
    bool dropAccepted = false;
};
// Drags the file onto the middle of `target` and drops it there, as a file manager would.
DropAnswer dropFile(QWidget* target, const QString& file);

std::vector<HookRow> pictureModeHooks();

}  // namespace tandra::selftest
