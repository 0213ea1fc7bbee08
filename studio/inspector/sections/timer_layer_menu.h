#pragma once
// The "Timer" submenu of a timer layer's context menu: start or pause, reset, add or take off
// time, each sent as the timer's command.

#include <QString>

class QMenu;
class QObject;

namespace tandra {

class CoreClient;

namespace timers {

// The actions stop working once `context` is gone.
void addLayerMenu(QMenu* menu, CoreClient& client, const QString& sourceId, QObject* context);

}  // namespace timers
}  // namespace tandra
