#pragma once
// A layer that changes scene keeps its place on the canvas: its placement rewritten in the
// coordinates of the scene that takes it, as far as a placement can say it.

#include <QJsonObject>
#include <QSizeF>
#include <QTransform>

namespace tandra {

class SceneGeometry;

// The item's new "placement" after a move whose `sourceToDestination` maps the old scene's
// coordinates into the new one's; `sourceSize` and `destinationSize` are the two frames. The
// old placement when nothing changes or the move cannot be expressed (a collapsed scale, a
// shear past 89 degrees, a layout that cannot be worked out).
QJsonObject carryPlacement(const QJsonObject& item, const QTransform& sourceToDestination,
                           const SceneGeometry& geometry, QSizeF sourceSize,
                           QSizeF destinationSize);

}  // namespace tandra
