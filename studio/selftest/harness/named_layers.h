#pragma once
// The layer a check added or was given, found by the name its source shows.

#include <QString>

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// The source of the edited scene's last layer whose source shows that name; empty without one.
QString sourceOfLayerNamed(const StateReaders& state, const QString& name);

}  // namespace tandra::selftest
