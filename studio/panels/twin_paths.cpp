#include "panels/twin_paths.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {

QStringList mapTwinPath(const StateReaders& state, const SceneGeometry& geometry,
                        const QString& editedScene, const QString& otherCanvas,
                        const QStringList& path, bool* ok) {
    QStringList mapped;
    QString scene = editedScene;
    for (const QString& id : path) {
        QJsonObject item;
        for (const QJsonValue& value : geometry.layoutItems(scene)) {
            if (value.toObject().value("id").toString() == id) {
                item = value.toObject();
                break;
            }
        }
        const QString twin = state.hasLayout(scene, otherCanvas)
                                 ? item.value("linked_item").toString()
                                 : item.value("id").toString();
        if (item.isEmpty() || twin.isEmpty()) {
            *ok = false;
            return mapped;
        }
        mapped.append(twin);
        scene = item.value("content").toObject().value("scene").toString();
    }
    *ok = true;
    return mapped;
}

}  // namespace tandra
