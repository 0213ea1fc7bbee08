#include "inspector/layer_lookup.h"

#include <QJsonArray>
#include <QStringList>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {

QJsonObject findEditedLayer(const StateReaders& state, const QString& itemId) {
    if (itemId.isEmpty()) {
        return {};
    }
    const QString scene = state.editScene();
    for (const QJsonValue& value : state.editItems(scene)) {
        if (value.toObject().value("id").toString() == itemId) {
            return value.toObject();
        }
    }
    QStringList path;
    QString inScene;
    QJsonObject item;
    if (SceneGeometry(state, 0).pathTo(scene, itemId, &path, &inScene, &item)) {
        return item;
    }
    return {};
}

}  // namespace tandra
