#pragma once
// The layer menu a preview shows over a layer is built by the layers dock, which the preview
// cannot reach: the window hands over the filler. GUI thread only.

#include <QString>

#include <functional>

class QMenu;

namespace tandra {

// (menu, layer id): appends the layer's entries; may leave the menu empty.
using LayerMenuFiller = std::function<void(QMenu*, const QString&)>;

// Replaces the filler; an empty function clears it.
void setLayerMenuFiller(LayerMenuFiller filler);
// Appends the layer's entries through the filler; nothing while none is set.
void fillLayerMenuFor(QMenu* menu, const QString& layerId);

}  // namespace tandra
