#pragma once
// The inspector's tests' collection: the two colour scenes, with a text layer added over the red
// layer of "One".

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "core/core_client.h"
#include "inspector/typed_values.h"
#include "testing/studio_fixture.h"

namespace tandra::testing_support {

inline const QString textSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a1");
inline const QString textLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a1");

inline TwoScenes openWithText(CoreClient& client) {
    const TwoScenes ids = openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = fullLayer(ids.one, canvas, textLayer, textSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    client.transact(
        "Text",
        QJsonArray{QJsonObject{{"cmd", "create_source"},
                               {"id", textSource},
                               {"type_id", "tandra.text"},
                               {"name", "Words"},
                               {"props", QJsonObject{{"values",
                                                      QJsonObject{{"text", typedText("Hello")}}}}}},
                   layer});
    return ids;
}

// A layer of the source placed freely in the scene: its top left at `pos`, at `scale`.
inline bool addFreeLayer(CoreClient& client, const QString& scene, const QString& itemId,
                         const QString& sourceId, int sceneItemId, QPointF pos, double scale) {
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = fullLayer(scene, canvas, itemId, sourceId);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", sceneItemId);
    item.insert("placement", freePlacement(pos, scale));
    layer.insert("item", item);
    return client.transact("Free layer", QJsonArray{layer});
}

inline QJsonObject valuesOf(const CoreClient& client, const QString& sourceId) {
    return recordValues(client.readers().source(sourceId));
}

inline QJsonObject layerOf(const CoreClient& client, const QString& scene, const QString& id) {
    for (const QJsonValue& value : client.readers().mainItems(scene)) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

}  // namespace tandra::testing_support
