#pragma once
// The main window's side of the Orbisk audio set-up: the mixer's and the header bar's requests
// open it, one at a time.

#include <QString>

#include <functional>

class QWidget;

namespace tandra {

class CoreClient;
class OrbiskSetupDialog;

// First the new-source card stops asking (the set-up asks about every source); then an open
// set-up is raised, else one is made for `account` (deleted when it closes) and opened
// window-modal. A Done that changed the collection is said through `toast`.
OrbiskSetupDialog* showOrbiskSetup(QWidget& window, CoreClient& client, const QString& account,
                                   const std::function<void(const QString&, int)>& toast);

}  // namespace tandra
