#pragma once
// How often each panel has rebuilt its widgets from the snapshot, by a short key ("layers",
// "inspector", "mixer", ...): the self-test hooks check that one change causes one rebuild and
// that an idle state causes none. GUI thread only.

#include <QHash>
#include <QString>

namespace tandra {

// The process's table, created on first use.
QHash<QString, int>& rebuildCounts();
// Adds one to the key's count (a new key starts at 0).
void countRebuild(const char* key);

}  // namespace tandra
