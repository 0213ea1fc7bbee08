#pragma once
// "--capture-switch <folder>": switching what display, window and game capture layers show through
// the Capture submenu of their layer menu, with made-up capture lists. Three capture layers are
// added to the edited scene; the menu is opened by a right-click on each layer's row and on the
// layer in the preview, as a user would: it opens at once, lists what the lists hold with the
// current target ticked, changes nothing for the ticked one, switches the capture in one undo step
// that undo reverts, brings the layer alone and its full list up in the Inspector for "Pick
// another…", shows "Looking…" before the lists arrive and fills in after; on a desktop
// whose own dialog chooses it offers "Choose again…" alone; with the system's own lists it offers
// every display and window they hold, or, where screen recording isn't allowed, to allow it. One "capture-switch: ok    <check>" or
// "capture-switch: FAIL  <check>" line a check and pictures of the open menus in the folder's
// "shots" (and TANDRA_CAPTURE_SWITCH_SHOTS); then "capture-switch: ok" (0) or
// "capture-switch: <n> failed" (1).

#include <QList>
#include <QString>

#include "selftest/registry.h"

class QMenu;

namespace tandra::selftest {

struct CaptureMenuEntry {
    QString text;
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
    bool heading = false;
};

// The menu's entries in order, separators left out; a heading's text is its labels' texts.
QList<CaptureMenuEntry> captureMenuEntries(const QMenu* menu);
// "[heading]", "✓ ticked" or the text, joined with " | ".
QString captureEntriesText(const QList<CaptureMenuEntry>& entries);

HookRow captureSwitchHook();

}  // namespace tandra::selftest
