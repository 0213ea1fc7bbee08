#pragma once
// "--inspector-lock <folder>" --select <layer>: what locking one layer does to the inspector and
// the preview. Locked, only the Layout and Crop fields grey out, a lock note with a live Unlock
// shows at the top of Layout, the name stays editable, the preview refuses a drag and the arrow
// keys, and the wheel over an unfocused field changes nothing; Unlock brings the fields back as
// they were in one undo step "Unlock layer", which undo and redo lock and unlock again. Pictures
// of the window unlocked and locked; 0 when everything held, else 11 (11 too, with no line, when
// the set-up finds no inspector, preview or layer).

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The live editors of the inspector's page, in widget-tree order, each as its class name and the
// first 40 characters of its text or accessible name: those of the Layout and Crop fields when
// `insideLayout`, every other one otherwise (the lock note's own button never).
QStringList liveInspectorEditors(QWidget* page, bool insideLayout);

HookRow inspectorLockHook();

}  // namespace tandra::selftest
