#include "sources/manager/layer_opening.h"

#include <QWidget>

#include "core/core_client.h"

namespace tandra {

void openLayerInPreview(CoreClient& core, QWidget* mainWindow, const QString& sceneId,
                        const QString& itemId) {
    const StateReaders& state = core.readers();
    if (!sceneId.isEmpty() && sceneId != state.editScene()) {
        if (state.previewScene().isEmpty() && sceneId != state.programScene()) {
            core.setStudioMode(true);
        }
        if (!core.readers().previewScene().isEmpty()) {
            core.setPreview(sceneId);
        }
    }
    if (!itemId.isEmpty()) {
        core.setLayerSelection({itemId});
    }
    if (mainWindow != nullptr) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}

}  // namespace tandra
