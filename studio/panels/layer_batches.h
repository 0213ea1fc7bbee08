#pragma once
// The command batches of the layers dock's actions, built from the snapshot alone so each can be
// checked as a table. Every user action sends one of them as one undoable step.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "panels/add_request.h"

namespace tandra {

class StateReaders;

struct Batch {
    QString label;
    QJsonArray commands{};
    bool operator==(const Batch&) const = default;
};

// Every target takes the opposite of the clicked layer's `wasVisible`.
Batch visibilityBatch(const QStringList& targets, bool wasVisible);
// Only the clicked layer, even inside a selection.
Batch lockBatch(const QString& itemId, bool wasLocked);
// Clipping the layer to the one below it, or no longer; its inset stays.
Batch clipBatch(const QJsonObject& item, bool clipped);
// The layer's own show (or hide) transition: the current one with its effect changed (300 ms
// of it when the layer had none), or none at all ("at once") for an empty effect.
Batch itemTransitionBatch(const QJsonObject& item, bool show, const QString& effect,
                          const QString& effectLabel);
// The layer's show (or hide) transition played from the pack `packId` (its current settings
// kept, 300 ms when it had none), labelled with the pack's name.
Batch itemPackTransitionBatch(const QJsonObject& item, bool show, const QString& packId,
                              const QString& packName);
// A divider above the current row: `index` is the place in the layout (-1: on top).
Batch dividerBatch(const QString& itemId, const QString& sceneId, const QString& canvasId,
                   int index, const QJsonArray& layoutFirst = {});

// Where an order entry sends a layer among `items` (bottom first, as the layout lists them).
enum class OrderMove { Top, Up, Down, Bottom };
// An empty batch when the layer is not in the items or already there.
Batch orderBatch(const QJsonArray& items, const QString& itemId, OrderMove move);

// A row dragged onto another of the same scene: `where` 1 above the target row (higher in the
// stack), 2 below it, 3 empty space below the rows (the bottom). Empty when nothing moves.
Batch dropBatch(const QJsonArray& items, const QString& itemId, const QString& targetId, int where);

// The layer taken out of its scene and put into `intoScene` (at `index` of its layout on that
// canvas, -1 on top). `targetPath` holds the scene layers around the place it goes: a scene
// layer never goes inside itself or into the scene it shows. `deeper`: into a nested scene.
// A layer linked to a twin on the other canvas: the twin's record as it lands (empty when the
// twin cannot follow: the link is then undone first), its canvas and its place there.
struct TwinMove {
    QJsonObject record{};
    QString canvas{};
    int index = -1;
};
// `moveSetting`: the scene's move setting for the layer (undefined for none), cleared before
// it leaves and set again once it has arrived.
Batch moveToSceneBatch(const QJsonObject& item, const QStringList& targetPath,
                       const QString& intoScene, const QString& intoCanvas, int index, bool deeper,
                       const TwinMove& twin = {},
                       const QJsonValue& moveSetting = QJsonValue(QJsonValue::Undefined));

// One of several layers that move together: its record as it lands (from its own scene),
// whether it already lies in the destination scene, and its scene's move setting for it
// (undefined when it has none).
struct MovingLayer {
    QString id;
    bool inDestination = false;
    QJsonObject record{};
    QJsonValue moveSetting{QJsonValue::Undefined};
};
// Several layers, bottom-most first, moved to `index` of the destination's items (counted
// without them) in one batch: the destination's own are reordered, the others taken out of
// their scenes and added. `destinationCount`: the destination's items as they are now.
Batch moveLayersBatch(const QList<MovingLayer>& layers, int destinationCount, int index,
                      const QString& sceneId, const QString& canvasId);
// An independent copy just above the layer: a new source with the same settings and filters.
// Empty when the layer is not in the items or shows no source. `newId` gives each fresh id.
Batch duplicateBatch(const StateReaders& state, const QJsonArray& items, const QString& itemId,
                     const std::function<QString()>& newId, const QString& sceneId,
                     const QString& canvasId);
// A second layer just above it showing the same source or scene.
Batch showAgainBatch(const QJsonArray& items, const QString& itemId, const QString& newItemId,
                     const QString& sceneId, const QString& canvasId);

// The next free numbered form of `base`: "Camera 7" gives "Camera 8", "Camera" gives "Camera 2",
// counting on past names any source or scene bears in any letter case; never `base` itself.
QString numberedName(const StateReaders& state, const QString& base);

// Renaming the source or scene a layer shows, or a divider's label; empty when unchanged.
Batch renameBatch(const StateReaders& state, const QJsonObject& item, const QString& typed);

// The layer record with that id among the items; empty when none.
QJsonObject itemIn(const QJsonArray& items, const QString& itemId);

}  // namespace tandra
