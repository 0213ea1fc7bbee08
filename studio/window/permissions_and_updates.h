#pragma once
// The main window's side of the system permissions and of the plug-in update notices: the core
// hears the permissions now and whenever the studio becomes active again, the header bar's
// "Permissions…" opens their dialog, and the plug-in update banner and the toast serve the
// notices that every plug-in install goes to.

namespace tandra {

class CoreClient;
class MainWindow;

void wirePermissionsAndPluginUpdates(MainWindow& window, CoreClient& core);

}  // namespace tandra
