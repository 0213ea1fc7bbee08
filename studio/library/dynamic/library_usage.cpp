#include "library/dynamic/library_usage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "core/core_client.h"

namespace tandra::dynlib {

namespace {

QJsonObject scenesById(const QJsonObject& collection) {
    const QJsonValue scenes = collection.value(QLatin1String("scenes"));
    QJsonObject byId;
    const auto add = [&](const QJsonValue& value) {
        const QJsonObject scene = value.toObject();
        byId.insert(scene.value(QLatin1String("id")).toString(), scene);
    };
    if (scenes.isArray()) {
        for (const QJsonValue& scene : scenes.toArray()) {
            add(scene);
        }
    } else {
        for (const QJsonValue& scene : scenes.toObject()) {
            add(scene);
        }
    }
    return byId;
}

// The scene's first layer of the source, on any canvas; {} when none.
QJsonObject firstLayerOf(const QJsonObject& scene, const QString& sourceId) {
    const QJsonObject layouts = scene.value(QLatin1String("layouts")).toObject();
    for (const QString& canvas : layouts.keys()) {
        for (const QJsonValue& value :
             layouts.value(canvas).toObject().value(QLatin1String("items")).toArray()) {
            const QJsonObject layer = value.toObject();
            if (layer.value(QLatin1String("content")).toObject().value(QLatin1String("source")) ==
                sourceId) {
                return layer;
            }
        }
    }
    return {};
}

}  // namespace

Spot findSpot(const CoreClient& client, const QString& libraryId) {
    const QJsonObject collection = client.readers().collection();
    const QJsonObject scenes = scenesById(collection);
    QStringList order{client.readers().editScene()};
    order << client.readers().sceneOrder();
    for (const QString& id : order) {
        const QJsonObject scene = scenes.value(id).toObject();
        const QJsonObject layer = firstLayerOf(scene, libraryId);
        if (layer.isEmpty()) {
            continue;
        }
        Spot spot{scene.value(QLatin1String("name")).toString(), QSizeF()};
        const QJsonArray size = layer.value(QLatin1String("placement"))
                                    .toObject()
                                    .value(QLatin1String("transform"))
                                    .toObject()
                                    .value(QLatin1String("bounds"))
                                    .toObject()
                                    .value(QLatin1String("size"))
                                    .toArray();
        if (size.size() == 2) {
            spot.size = QSizeF(size[0].toDouble(), size[1].toDouble());
        }
        return spot;
    }
    return {};
}

QStringList scenesUsing(const CoreClient& client, const QString& sourceId) {
    QSet<QString> names;
    for (const QJsonValue& scene : scenesById(client.readers().collection())) {
        if (!firstLayerOf(scene.toObject(), sourceId).isEmpty()) {
            names.insert(scene.toObject().value(QLatin1String("name")).toString());
        }
    }
    return QStringList(names.cbegin(), names.cend());
}

}  // namespace tandra::dynlib
