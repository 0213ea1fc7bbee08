#pragma once
// The "Capture" submenu of a display, window or game capture layer: what the capture can show
// now from the kept lists (never waiting for the system), the target it shows ticked, earlier
// choices that are gone, the desktop's own dialog where it chooses, and the inspector's full
// list; a choice is one undoable step.

#include <QString>

class QMenu;
class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::capture {

// Null, and nothing added, for a source that is no capture.
QMenu* addSwitchMenu(QMenu* layerMenu, CoreClient& core, const QString& sourceId,
                     const QString& layerId, QWidget* parent);
// Rebuilds the submenu's rows from the kept lists.
void fill(QMenu* submenu, CoreClient& core, const QString& sourceId, const QString& layerId,
          QWidget* parent);

}  // namespace tandra::capture
