#pragma once
// Names for new sources: the core refuses a source whose name another source or scene has.

#include <QString>

namespace tandra {

class StateReaders;

// `name` trimmed ("Source" when empty) when no source or scene has it (letter case aside),
// else the first free "%1 2", "%1 3" ….
QString freeSourceName(const StateReaders& state, const QString& name);

}  // namespace tandra
