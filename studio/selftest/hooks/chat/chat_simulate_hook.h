#pragma once
// "--chat-simulate <seconds>": an add-on switch that starts the core's sample chat at 4 rows a
// second for that long as the run starts; 0 (or no number) sends nothing. It ends nothing.

#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow chatSimulateHook();

// The simulation the arguments ask for, started now (nothing without the switch).
void startChatSimulation(const QStringList& arguments);

}  // namespace tandra::selftest
