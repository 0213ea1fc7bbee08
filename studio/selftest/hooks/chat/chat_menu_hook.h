#pragma once
// "--chat-menu <text>" after a replayed chat (with "--snapshot"): the first chat row, in the
// visible lists below the main window, whose text holds the value (case-sensitive) is scrolled
// into view and its menu asked for at its centre, as a right click would; no such row ends the
// run with 6. 400 ms later the open menu is pictured and closed (0 written, 3 not); with
// "--chat-menu-pick <start of an entry's text>" the menu is closed instead, its last entry whose
// text begins with the pick is chosen, and 1200 ms later the front dialog is pictured and rejected
// (0 written, 3 none or not written).

#include <QModelIndex>
#include <QString>

#include "selftest/harness/hook_frame.h"

class QListView;
class QWidget;

namespace tandra::selftest {

struct ChatRow {
    QListView* list = nullptr;
    QModelIndex index;
};
// The first row whose display text holds `text`, list by list in the window's order; every chat
// dock below the window takes in what the core has first. No list: a null list.
ChatRow firstChatRowHolding(QWidget* window, const QString& text);

// Arms the menu's steps `afterMs` after now.
void armChatMenu(const HookFrame& frame, int afterMs);

// The last visible dialog among the top-level widgets pictured and rejected: 0 written, 3 when
// there is none or the picture was not written.
int saveFrontDialog(const QString& path);

}  // namespace tandra::selftest
