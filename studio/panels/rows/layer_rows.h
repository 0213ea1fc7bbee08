#pragma once
// The rows of the layers dock, built from the snapshot alone: the edited scene's layers top-most
// first, the layers of an expanded scene layer right below it and one level deeper.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tandra {

class StateReaders;

struct LayerRow {
    QString id;
    int depth = 0;
    QString parentScene;    // the scene that holds the layer
    QStringList path{};     // the enclosing scene layers, outermost first
    QString nestedScene{};  // what a scene layer shows
    QString text{};         // the source's or scene's name, or a divider's label
    QString typeId{};       // "scene", "divider" or the source's type
    QString sourceId{};     // what a source layer shows
    bool visible = true;
    bool locked = false;
    bool clipped = false;     // clipped to the layer below
    int sceneState = -1;      // -1 not a scene layer, 0 collapsed, 1 expanded
    bool clipBase = false;    // the layers above are clipped to this one
    bool fullCanvas = false;  // placed over the whole canvas
    bool operator==(const LayerRow&) const = default;
};

// Scene layers below this depth show their layers when expanded.
inline constexpr int kNestingLimit = 16;

// The rows of the scene's items (bottom first, as the layout lists them).
QList<LayerRow> layerRows(const StateReaders& state, const QString& sceneId,
                          const QJsonArray& items, const QSet<QString>& expanded);
// What the rows are built from: a change of it (and only that) asks for a rebuild.
QByteArray layerRowInputs(const StateReaders& state, const QString& sceneId,
                          const QJsonArray& items, const QSet<QString>& expanded);
// Whether the layer at `index` is clipped to a layer below it: it asks to be, and a layer that
// is neither a divider nor clipped itself lies somewhere below.
bool isClippedToBelow(const QJsonArray& items, int index);
// Whether the layers above `index` are clipped to it: it does not clip itself, and the first
// layer above it that is not a divider clips to below.
bool isClipBase(const QJsonArray& items, int index);

}  // namespace tandra
