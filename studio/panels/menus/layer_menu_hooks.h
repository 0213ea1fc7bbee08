#pragma once
// What the layer menu offers from areas it cannot reach itself: the window hands over the
// builder of a timer layer's "Timer" submenu. GUI thread only.

#include <QString>

#include <functional>

class QMenu;
class QObject;

namespace tandra {

class CoreClient;

namespace layermenu {

// (menu, client, timer source id, context): adds the submenu, its entries acting on that timer
// while the context lives.
using TimerMenuBuilder = std::function<void(QMenu*, CoreClient&, const QString&, QObject*)>;

// Replaces the builder; an empty function clears it.
void setTimerMenuBuilder(TimerMenuBuilder builder);
bool hasTimerMenu();
// The "Timer" submenu through the builder; nothing while none is set.
void addTimerMenu(QMenu* menu, CoreClient& client, const QString& sourceId, QObject* context);

// A source of this type shows a live picture a projector can follow.
bool isLiveSourceType(const QString& typeId);

}  // namespace layermenu
}  // namespace tandra
