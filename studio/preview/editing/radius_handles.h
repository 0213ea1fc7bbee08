#pragma once
// Where the corner-radius handles of a selected layer lie: each inside its corner on the
// diagonal, as far in as the radius shows (at least 14 pixels, at most half the shorter edge).

#include <QJsonObject>
#include <QPolygonF>

namespace tandra {

// The radius of corner 0-3 in canvas pixels: the corner's own of four "radii", else "radius";
// 0 for shapes other than rounded.
double layerCornerRadius(const QJsonObject& item, int corner);
// The handle of corner `corner` of the layer's outline (four points), for a radius of
// `radiusPx` widget pixels.
QPointF radiusHandlePoint(const QPolygonF& outline, int corner, double radiusPx);

}  // namespace tandra
