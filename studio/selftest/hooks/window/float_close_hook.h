#pragma once
// "--float-close <check> <folder>": floating panels around closing and quitting. The Chat and
// Automations panels are floated into windows of their own, then the main window is closed
// ("close"), the application quits ("quit") or a quit is refused once ("refuse"); afterwards no
// window may stay on screen and the saved window layout must still have both panels floating, and
// a refused quit must close or hide nothing. "restore", run on the same data after one of those,
// checks that both panels come back floating and that Chat's window has the size the first run
// recorded in "chat-size.txt" of the folder. Progress lines and one verdict, "float-close: ok
// <check>" (0) or "float-close: FAIL <check> : <failures>" (1); 2 for an unknown check, 5 when a
// panel is missing.

#include <QString>

#include "selftest/registry.h"

class QDockWidget;

namespace tandra::selftest {

// The panel's state in the saved window layout: "floating", "docked", "closed", "no layout file
// (<path>)" or "no dock state in the layout file".
QString dockStateInLayout(const QString& layoutPath, const QString& dockId);
// "<width>x<height>" of the panel's own window; empty while it is not floating.
QString floatingSize(const QDockWidget* dock);

HookRow floatCloseHook();

}  // namespace tandra::selftest
