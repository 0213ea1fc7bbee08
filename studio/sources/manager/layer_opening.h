#pragma once
// What the sources window's double-clicks do in the main window: open a scene in the preview
// without touching what is on air, select a layer of it, and bring the main window forward.

#include <QString>

class QWidget;

namespace tandra {

class CoreClient;

// A scene other than the one being edited goes into the preview: studio mode is turned on when
// it is off and the scene is not on air. A layer id, when given, becomes the selection.
void openLayerInPreview(CoreClient& core, QWidget* mainWindow, const QString& sceneId,
                        const QString& itemId);

}  // namespace tandra
