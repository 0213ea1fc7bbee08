#include "preview/widget/layer_menu_filler.h"

namespace tandra {
namespace {

LayerMenuFiller& filler() {
    static LayerMenuFiller instance;
    return instance;
}

}  // namespace

void setLayerMenuFiller(LayerMenuFiller fill) {
    filler() = std::move(fill);
}

void fillLayerMenuFor(QMenu* menu, const QString& layerId) {
    // A copy: an entry built now may install another filler.
    const LayerMenuFiller fill = filler();
    if (fill) {
        fill(menu, layerId);
    }
}

}  // namespace tandra
