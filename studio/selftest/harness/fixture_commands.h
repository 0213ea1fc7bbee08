#pragma once
// The edits a check builds its fixtures with: the same commands the front end sends, each an
// ordinary undoable step through the real core. Positions and sizes are in canvas heights unless
// a builder takes pixels; every builder returns the id it made, whatever the core answered (the
// check finds out by reading the state back).

#include <QColor>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// {"kind": "free", "transform": {"pos", "anchor" [0, 0], "scale" [s, s], "rotation", "bounds" null}}.
QJsonObject freePlacementAt(double x, double y, double scale = 1, double rotation = 0);

// One "create_source" of its own undo step, labelled "Add <name>"; the new source's id.
QString createSource(CoreClient& client, const QString& typeId, const QString& name, const QJsonObject& values);

// Where placed layers go: the scene and canvas as the check read them when it began.
struct PlaceInto {
    QString scene;
    QString canvas;
};
// The edited scene on the main canvas, as the client reads them now.
PlaceInto editedSceneOnMainCanvas(const CoreClient& client);
// One "add_item" of the source as a free layer, labelled "Place"; the new layer's id.
QString placeSource(CoreClient& client, const PlaceInto& into, const QString& sourceId, double x, double y,
                    double scale, double rotation, int cropLeft);
// The "add_item" of the source at (x, y), scale 1, unturned, uncropped; not sent. The layer's id
// is its "item" "id".
QJsonObject addItemCommand(const PlaceInto& into, const QString& sourceId, double x, double y, bool visible);

// A new source of the type (named after `name` under a name no source or scene has) and its layer
// in the edited scene at (x, y) canvas pixels, in one step labelled "Add <name>". The new layer's
// id; empty when the commands held no "add_item". The layer starts locked or hidden as asked.
QString addItemAt(CoreClient& client, double canvasHeight, const QString& typeId, const QString& name,
                  const QJsonObject& values, double x, double y, bool locked = false, bool visible = true);
// A colour source of width x height canvas pixels and its layer at (x, y) pixels, as addItemAt.
QString addColorLayer(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour, double x,
                      double y, double width, double height, bool locked = false, bool visible = true);
// A new source of the type named exactly `name` and its layer in the edited scene, in one step with
// the label; with a transform the layer is placed free with it, else where the studio puts a new
// layer. The last new layer's id; empty when the commands held no "add_item".
QString addPlacedLayer(CoreClient& client, const QString& label, const QString& typeId, const QString& name,
                       const QJsonObject& values, const QJsonObject& transform);
// A colour source of width x height canvas pixels and its layer placed free with the transform,
// labelled "Add <name>".
QString addColorLayerWith(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour,
                          double width, double height, const QJsonObject& transform);
// A colour source of width x height canvas pixels, not placed, labelled "Add <name>"; its id.
QString addColorSource(CoreClient& client, double canvasHeight, const QString& name, const QColor& colour,
                       double width, double height);
// A whole layer record showing a source or a scene ("source" or "scene" kind), free at (x, y).
QJsonObject itemJson(const QString& kind, const QString& id, double x, double y, double scale, double rotation);

// The edited canvas's height in pixels ("resolution"'s second number), 1080 without one.
double editedCanvasHeight(const CoreClient& client);
// A typed vec2 of a pixel size in units of the reference height.
QJsonObject sizeHintValue(double referenceHeight, double width, double height);

// -1 with probability p, else +1; one 64-bit draw.
double randomSign(QRandomGenerator& random, double p);
// A random free transform; a gentle one has a smaller skew and never a bounds box. The same seed
// and the same calls give the same transforms.
QJsonObject randomTransform(QRandomGenerator& random, bool gentle);

}  // namespace tandra::selftest
