#pragma once
// Where a layer ends up on the canvas, as a check measures it, and the tolerances it compares the
// measures with. Rectangles and points are in canvas heights; nothing here sends a command.

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include "preview/geometry/scene_geometry.h"

namespace tandra {
class CoreClient;
class PreviewWidget;
}

namespace tandra::selftest {

// |a - b| below the tolerance (strictly); false with NaN.
bool within(double a, double b, double tolerance);
bool near(double a, double b);  // within 1e-9
// Left, top, width and height each within the tolerance.
bool sameRectWithin(const QRectF& a, const QRectF& b, double tolerance);
bool sameRect(const QRectF& a, const QRectF& b);  // within 1e-9

// The free transform of the edited scene's layer on the main canvas as the core stores it; empty
// when no layer has exactly that id or it has none.
QJsonObject itemTransform(const CoreClient& client, const QString& layerId);
// The axis-aligned rectangle the edited scene's layer covers on the edited canvas.
QRectF layerBounds(const CoreClient& client, const QString& layerId);
// The layer's four corners on the canvas, through the scenes it is nested in: its content's
// (0, 0), (w, 0), (w, h), (0, h). Empty when the edited scene neither holds nor nests it.
QList<QPointF> layerCorners(const SceneGeometry& geometry, const CoreClient& client, const QString& layerId);
// "inner" when the layer lies directly in `innerScene`, "gone" when it is nowhere under the edited
// scene, else "top".
QString layerHome(const SceneGeometry& geometry, const CoreClient& client, const QString& layerId,
                  const QString& innerScene);

// The drawn part (its crop applied) of the preview's layer on the preview, in widget pixels: top
// left, top right, bottom right, bottom left. Empty when the shown scene neither holds nor nests it.
QPolygonF layerOutlineOnPreview(const PreviewWidget& preview, const CoreClient& client, const QString& layerId);
// Where the preview's handle of its selected layer sits, in widget pixels: by edge bits (1 left,
// 2 top, 4 right, 8 bottom), a corner carrying two, at that corner or edge midpoint of the layer's
// outline; (0, 0) with nothing selected or an unknown code.
QPointF handleOnPreview(const PreviewWidget& preview, const CoreClient& client, int code);
// Widget pixels of the preview per pixel of the scene it shows.
double previewPixelsPerScenePixel(const PreviewWidget& preview, const CoreClient& client);

// A live-size provider answering `size` for one source and what `before` answers for the others.
LiveSizeProvider pinnedSourceSize(const QString& sourceId, QSize size, LiveSizeProvider before);

}  // namespace tandra::selftest
