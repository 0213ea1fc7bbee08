#pragma once
// Names for new sources and scenes: the core refuses a source or scene whose name another source
// or scene has, so both share one name space.

#include <QString>

namespace tandra {

class StateReaders;

// The wanted name, unchanged (not trimmed), when no source or scene bears it (full case folding
// aside); else the first of "%1 2", "%1 3" … that none bears.
QString uniqueName(const StateReaders& state, const QString& wanted);

}  // namespace tandra
