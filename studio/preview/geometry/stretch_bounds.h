#pragma once
// A layer whose bounds box fits its picture ("fit", "fill", "scale_to_width", "scale_to_height",
// "max_only") shows the picture at a size the box only bounds: dragging one of the box's edges
// may leave the picture as it was. Before such a layer is resized freely its box becomes a
// "stretch" box of exactly the picture's size and place, so the drag then stretches the picture.

#include <QJsonObject>
#include <QSizeF>

namespace tandra {

// True when the transform's "bounds" fits its content: one of the fitting kinds, not cropping.
bool fitsContent(const QJsonObject& transform);

// The transform with a "stretch" box of the size and place its picture (of natural size
// `content`) takes now, the picture unmoved through the layer's rotation and skew; unchanged
// when the box does not fit its content or the natural size is not known.
QJsonObject toStretchBounds(const QJsonObject& transform, QSizeF content);

}  // namespace tandra
