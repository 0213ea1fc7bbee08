#pragma once
// "--inspector-fold-check <folder> <run>": 2500 ms after start, with the layer "Backdrop" selected,
// the inspector's foldable sections are checked. The first run: only Effects starts folded and
// shows no tiles; VHS applied shows only its tile and "VHS" in the heading, Filters its card;
// Space folds Filters' heading (its summary "(1)"), Enter unfolds it; the folds follow to "Card";
// revealing the section unfolds Filters; fold all and unfold all reach every heading; Filters and
// Effects are left folded. The run named "again" (a relaunch on the same settings) finds Filters
// and Effects folded and Layout open. Pictures of the window on the way; one verdict line
// "inspector-fold: <run> ok" or "inspector-fold: FAIL <run> <failures joined by "; ">", 0 or 8.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// The verdict line of a run's failures.
QString inspectorFoldVerdict(const QString& run, const QStringList& failures);

HookRow inspectorFoldHook();

}  // namespace tandra::selftest
