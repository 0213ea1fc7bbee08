#pragma once
// How often each panel has rebuilt its widgets from the snapshot, by a short key: the self-test
// hooks check that one change causes one rebuild and that an idle state causes none. The table
// is a library of its own (tandra_studio_rebuilds), so panels below the docks (the mixer) count
// too. GUI thread only.

#include <QHash>
#include <QString>

namespace tandra {

// The keys the panels count under.
namespace rebuildKeys {
inline constexpr char layers[] = "layers";
inline constexpr char inspector[] = "inspector";
inline constexpr char mixer[] = "mixer";
inline constexpr char filterCard[] = "filter-card";
inline constexpr char viewerMix[] = "viewer-mix";
}  // namespace rebuildKeys

// The process's table, created on first use.
QHash<QString, int>& rebuildCounts();
// Adds one to the key's count (a new key starts at 0).
void countRebuild(const char* key);

}  // namespace tandra
