#pragma once
// A chat overlay lays its messages out in a box of its own ("size", in heights of the main
// canvas's reference): resizing the layer by a handle resizes that box, in whole output pixels
// and within the box's limits, rather than scaling the text, so the layer's scale stays.

#include <QJsonObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace tandra {

struct ChatOverlayResize {
    QSizeF overlaySize;        // the new box
    QPointF factors{1, 1};     // what the box's change scales the layer's content by, per axis
    bool changed = false;
};

// The box a resize from `startTransform` to `newTransform` asks for: per axis the ratio of the
// new to the start "scale" applied to the layer's content (`contentSize`, in the scene's units),
// turned into box units by `sceneToReference`, rounded to whole pixels of `unitsPerPixel` box
// units and kept between `minimum` and `maximum`. Unchanged (`changed` false, the box as it was)
// when a start scale is below 1e-9 or `sceneToReference` is not above 0.
ChatOverlayResize chatOverlayResize(const QJsonObject& startTransform, const QJsonObject& newTransform,
                                    QSizeF contentSize, QSizeF overlaySize, double sceneToReference,
                                    QSizeF minimum, QSizeF maximum, double unitsPerPixel);

// True for a chat overlay ("tandra.chat") whose layer has no bounds box: only then does a resize
// change the overlay's box.
bool isChatOverlayWithoutBounds(const QString& typeId, const QJsonObject& transform);

}  // namespace tandra
