// Copying the layer selected in the main preview and pasting it into the scene being edited:
// as a copy with a source of its own, linked to the same source, or as a mirror of it.

#include <QJsonArray>

#include "core/core_client.h"
#include "panels/layer_clipboard.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "window/main_window.h"

namespace tandra {

void MainWindow::copyLayer() {
    const QString id = selectedItem();
    if (id.isEmpty()) {
        return;
    }
    QString error;
    if (!layerclip::copyLayer(core_, id, &error)) {
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    showToast(tr("Copied %1").arg(layerclip::copiedName()), 4000);
}

void MainWindow::pasteLayer() {
    if (layerclip::hasCopiedLayer()) {
        pasteLayerAs(layerclip::pasteMode());
    }
}

void MainWindow::pasteLayerAs(int mode) {
    if (!layerclip::hasCopiedLayer()) {
        return;
    }
    const StateReaders& state = core_.readers();
    // Into the scene that holds the selected layer, when it lies in the edited scene or in a
    // scene shown there.
    QString scene = state.editScene();
    if (const QString selected = selectedItem(); !selected.isEmpty()) {
        QString holder;
        if (SceneGeometry(state, 0).pathTo(scene, selected, nullptr, &holder, nullptr) &&
            !holder.isEmpty()) {
            scene = holder;
        }
    }
    const QString editCanvas = state.editCanvas().value("id").toString();
    const QString canvas =
        state.hasLayout(scene, editCanvas) ? editCanvas : state.mainCanvas().value("id").toString();
    const int position = static_cast<int>(state.layoutItems(canvas, scene).size());
    QString message;
    const QString id = pasteCopiedLayer(scene, canvas, position, mode, &message);
    if (!id.isEmpty() && mainPreview_) {
        mainPreview_->setSelectedItem(id);
    }
    showToast(message.isEmpty() ? tr("Nothing to paste: copy a layer first") : message, 4000);
}

QString MainWindow::pasteCopiedLayer(const QString& scene, const QString& canvas, int position,
                                     int mode, QString* message) {
    return layerclip::pasteLayers(core_, scene, canvas, position, mode, message);
}

}  // namespace tandra
