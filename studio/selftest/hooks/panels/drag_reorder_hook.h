#pragma once
// "--drag-reorder <check>": proves on the real widgets that a reorderable list moves its rows by
// dragging and by Alt+arrow, that the new order reaches the core as one undoable step and that
// undo puts the old order back. The checks: "detector" (a detector's watched sources), "filters",
// "playlist", "steps" (an automation rule's), "viewer-mix" and "mixer-rows", "mixer-compact",
// "mixer-vertical". One line per verification on standard output, then "drag-reorder: ok" (0) or
// "drag-reorder: FAILED" (4); 9 when what a check needs was not made; 2 for a name it doesn't
// know. With TANDRA_REORDER_SHOTS naming a folder, every held drag is pictured there.

#include <QList>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// Runs the check the value names; its exit code.
int dragReorderCheck(CoreClient& core, const QString& value);

int detectorWatchCheck(CoreClient& core);
int filtersReorderCheck(CoreClient& core);
int playlistReorderCheck(CoreClient& core);
int stepsReorderCheck(CoreClient& core);
// `layout` is "rows", "compact" or "vertical".
int mixerReorderCheck(CoreClient& core, const QString& layout);
int viewerMixCheck(CoreClient& core);
// "Mic <n>" for each number.
QStringList micNames(const QList<int>& numbers);

HookRow dragReorderHook();

}  // namespace tandra::selftest
