#pragma once
// "--sources-manager [tab]" (a picture run): the Sources & Scenes window opened on its tab
// ("scenes", "duplicates", else the first) at 1060 x 700, focused on the last source named by
// "--sources-focus"; with "--sources-seed-dups" five copies of "Desktop audio" (one placed, one
// quieter and muted, one an automation's), a sticker page and a placed copy of it are made first.
// 900 ms later, once the window shows its report, it is pictured at the "--snapshot" path (0, or 3
// when not written). With "--sources-merge n" the n-th group of duplicates (from 0) is picked and
// "Merge into…" pressed: its choice of the one to keep is pictured ("-merge-pick.png") and taken,
// the confirmation pictured ("-merge-confirm.png") and declined, so nothing merges; 0 when both
// pictures and the window's were written, else 3 (also when the button can't be used or the
// dialogs never come). With "--sources-confirm delete" (or any other word) the window's own
// confirmation of deleting the focus source everywhere (or removing it from all scenes) is pictured
// 500 ms after it shows ("-confirm.png") and declined, so nothing changes; 0 when both pictures
// were written, else 3. The checks of sources_manager_checks.h run first, when asked; one that
// fails ends the run with 4 before the picture.

#include <QString>

#include "selftest/hooks/gallery/gallery_hook.h"  // pictureBase
#include "selftest/registry.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace tandra::selftest {

// The window's tab for the switch's value: 1 "scenes", 2 "duplicates", else 0.
int sourcesManagerTab(const QString& value);
// The n-th row of a group of duplicates (from 0), walking the whole tree; null when it holds fewer.
QTreeWidgetItem* duplicateGroupRow(const QTreeWidget* tree, int n);

HookRow sourcesManagerHook();

}  // namespace tandra::selftest
