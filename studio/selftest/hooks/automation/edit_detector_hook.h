#pragma once
// "--edit-detector <name>" (a picture run): the picture detector editor for the collection's
// detector of that name, 720 x 520 over the main window, pictured 400 ms later and left open.
// 0 when the picture was written, 3 when not, 8 (before anything shows) when the collection
// holds no detector of that name.

#include <QJsonObject>
#include <QString>

#include "selftest/registry.h"

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// The collection's first detector named exactly `name`; empty when it holds none.
QJsonObject detectorNamed(const StateReaders& state, const QString& name);

HookRow editDetectorHook();

}  // namespace tandra::selftest
