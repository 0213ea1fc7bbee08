#pragma once
// What the layer menu offers from areas it cannot reach itself: the window hands over the
// builder of a timer layer's "Timer" submenu. GUI thread only.

#include <QKeySequence>
#include <QString>

#include <functional>

class QMenu;
class QObject;

namespace tandra {

class CoreClient;

// F2: renames a layer (the dock's shortcut, and the one the menus show).
QKeySequence renameShortcut();

namespace layermenu {

// (menu, client, timer source id, context): adds the submenu, its entries acting on that timer
// while the context lives.
using TimerMenuBuilder = std::function<void(QMenu*, CoreClient&, const QString&, QObject*)>;

// Replaces the builder; an empty function clears it.
void setTimerMenuBuilder(TimerMenuBuilder builder);
bool hasTimerMenu();
// The "Timer" submenu through the builder; nothing while none is set.
void addTimerMenu(QMenu* menu, CoreClient& client, const QString& sourceId, QObject* context);

// What the window's clipboards hold, as the layer menu shows it.
struct ClipboardState {
    bool transform = false;
    bool layer = false;
    QString layerName{};
    // The copied layer shows a camera or capture card, which can be open only once.
    bool layerIsDevice = false;
};
using ClipboardReader = std::function<ClipboardState()>;
// Replaces the reader; an empty function clears it (then nothing counts as copied).
void setClipboardReader(ClipboardReader reader);
ClipboardState clipboardState();

// The flow that makes a layer show another source: the last registration wins, and it counts
// only while its guard object lives. An empty handler clears the slot.
void setReplaceSourceHandler(QObject* guard, std::function<void(const QString&)> handler);
bool replaceSourceAvailable();
// Hands the layer to the handler when it is still available; nothing otherwise.
void replaceSource(const QString& layerId);

// A source of this type shows a live picture a projector can follow.
bool isLiveSourceType(const QString& typeId);

}  // namespace layermenu
}  // namespace tandra
