#pragma once
// Where every layer of a scene lies on its canvas, computed from the state snapshot alone. The
// renderer places the same layers on the graphics card, so defaults, orders and clamps here
// must match it. Positions and sizes are in heights of the space a layer lies in (a canvas runs
// from 0 to its aspect across and 0 to 1 down, y down).

#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <functional>

namespace tandra {

class StateReaders;

// Answers a source's live pixel size (a camera's mode, a window's size) as the renderer knows
// it; writes the size only through a pointer that is not null.
using LiveSizeProvider = std::function<bool(const QString& sourceId, QSize* size)>;

struct LayerPlacement {
    QSizeF contentSize;
    QTransform transform;      // content -> container, perspective included
    QTransform flatTransform;  // the same without the perspective
    QTransform perspective;
    QRectF sourceRect;  // the drawn part of the content
    bool valid = false;
};

class SceneGeometry {
  public:
    // The process's one live-size provider, kept with a weak reference to `owner`: once the
    // owner is gone (or for a null owner) it answers false. The last call wins.
    static void setLiveSizeProvider(QObject* owner, LiveSizeProvider provider);

    // canvasChoice: 1 the main canvas; 2 the vertical canvas (or main without one); other
    // values the canvas being edited.
    SceneGeometry(const StateReaders& state, int canvasChoice);

    QJsonObject canvas() const;
    double canvasAspect() const;
    double referenceHeight() const;
    // The main canvas's reference height (1080 when it names none), and its output height over
    // that, kept within 0.25 to 4: a chat overlay's box, in heights of the reference, is laid out
    // in output pixels at that scale.
    double mainReferenceHeight() const;
    double mainOutputScale() const;
    QSizeF frameSize(const QString& sceneId) const;
    // The size of the space the scene's layers lie in when it is shown straight on the canvas:
    // its own frame there, or, for a scene without a layout on a canvas other than the main one,
    // its main-canvas frame at the same pixel scale (`showsMainFitted`).
    QSizeF sceneSize(const QString& sceneId) const;
    // Whether the canvas shows the scene's main-canvas layout fitted into its middle: the scene
    // exists and has no layout of its own on this canvas, which is not the main one.
    bool showsMainFitted(const QString& sceneId) const;
    // The scene's space (in heights of `sceneSize`) -> the canvas (in canvas heights). Identity
    // but for a fitted scene, which the renderer draws as large as fits, centred.
    QTransform sceneToCanvas(const QString& sceneId) const;
    QJsonArray layoutItems(const QString& sceneId) const;
    LayerPlacement placementTransform(const QJsonObject& item, QSizeF canvasSize) const;
    QSizeF contentSize(const QJsonObject& item, QSizeF canvasSize) const;
    // How many live pixels one layout pixel of the layer's capture stands for, per axis: its
    // crop is given in layout pixels. (1, 1) for every other layer.
    QPointF liveScale(const QJsonObject& item) const;
    QTransform nestedContentTransform(const QJsonObject& item, QSizeF outerSize) const;
    bool itemTransform(const QString& sceneId, const QStringList& path, QSizeF* outSize,
                       QTransform* outTransform, QString* outScene) const;
    bool pathTo(const QString& sceneId, const QString& itemId, QStringList* outPath,
                QString* outScene, QJsonObject* outItem, const QStringList& hint = {}) const;
    // How many scenes hold a layer showing `sceneId`.
    int useCount(const QString& sceneId) const;
    // Whether the scene's picture changes by itself now: a layer on its way or being shown or
    // hidden, or a running timer, in the scene or the scenes it shows (16 deep).
    bool pictureMoving(const QString& sceneId) const;

    // Pins one layer's content size while it is being resized.
    QString sizeOverrideItem;
    QSizeF sizeOverride;

  private:
    QSizeF measuredSize(const QJsonObject& item, QSizeF canvasSize) const;
    QSizeF chatOverlayPixels(const QJsonObject& source) const;
    bool movingIn(const QString& sceneId, qint64 nowMs, int depth) const;
    bool search(const QString& sceneId, const QString& itemId, int depth, QStringList& path,
                QString* outScene, QJsonObject* outItem, const QStringList& hint) const;
    QSizeF orCanvas(QSizeF size) const;

    const StateReaders& state_;
    int canvasChoice_;
};

// The aspect of the canvas being edited (the vertical one while it is edited, else the main).
double editCanvasAspect(const StateReaders& state);
// A text source's font at `ref` reference pixels per unit: its family (Inter by default) as a
// display font or as installed, its size and weight, never italic.
QFont sourceFont(const QJsonObject& source, double ref);

// The installed provider's answer; false when none was installed or it has no size.
bool liveSize(const QString& sourceId, QSize* size);
// A copy of the installed provider (empty before the first install), to put back later.
LiveSizeProvider liveSizeProvider();

// Typed values {"t": kind, "v": value} of a source's "props"."values".
QJsonObject sourceValues(const QJsonObject& source, const QString& key);
// The "v" of the typed value; undefined when there is none.
QJsonValue valueJson(const QJsonObject& source, const QString& key);
// The "v" as text whatever the kind ("path" and "enum" read as text too); empty when not text.
QString valueText(const QJsonObject& source, const QString& key);
QPointF valueVec2(const QJsonObject& source, const QString& key, QPointF fallback);
double valueFloat(const QJsonObject& source, const QString& key, double fallback);

}  // namespace tandra
