// The main window's style and transform clipboard: copied from the layer selected in the main
// preview, pasted onto the selection through the core's paste plans as one undoable step. The
// style goes through the layer menu's style clipboard, so both paste the same copy.

#include "core/core_client.h"
#include "panels/layer_clipboard.h"
#include "panels/style_clipboard.h"
#include "window/main_window.h"

namespace tandra {

void MainWindow::copyStyle() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    QString error;
    if (!style::copy(core_, layer, style::allParts(), &error)) {
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    showToast(tr("Copied style"), 4000);
}

void MainWindow::copyTransform() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    QString error;
    if (!layerclip::copyTransform(core_, layer, &error)) {
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    showToast(tr("Copied the transform"), 4000);
}

void MainWindow::pasteStyle() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    const QString status = style::paste(core_, core_.targetsFor(layer), {});
    showToast(
        status.isEmpty() ? tr("No style copied yet: right-click a layer, Copy style") : status,
        4000);
}

void MainWindow::pasteTransform() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    const QString status = layerclip::pasteTransform(core_, core_.targetsFor(layer));
    showToast(status.isEmpty()
                  ? tr("No transform copied yet: right-click a layer, Transform, Copy transform")
                  : status,
              4000);
}

}  // namespace tandra
