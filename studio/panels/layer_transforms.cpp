#include "panels/layer_transforms.h"

#include <QJsonArray>
#include <QPolygonF>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

QJsonObject transformOf(const QJsonObject& item) {
    return item.value("placement").toObject().value("transform").toObject();
}

}  // namespace

double borderOutset(const QJsonObject& look) {
    const QJsonObject border = look.value("border").toObject();
    const double width = border.value("width").toDouble(0);
    if (width <= 0) {
        return 0;
    }
    const QString align = border.value("align").toString(QStringLiteral("outside"));
    if (align == QLatin1String("inside")) {
        return 0;
    }
    return align == QLatin1String("center") ? width / 2 : width;
}

QSizeF layerSpaceSize(const StateReaders& state, const QString& sceneId, const QJsonObject& item) {
    const SceneGeometry geometry(state, 0);
    QSizeF size = geometry.sceneSize(sceneId);
    QStringList path;
    if (geometry.pathTo(sceneId, item.value("id").toString(), &path, nullptr, nullptr) &&
        !path.isEmpty()) {
        QSizeF inner;
        if (geometry.itemTransform(sceneId, path, &inner, nullptr, nullptr)) {
            size = inner;
        }
    }
    return size;
}

QJsonObject centerTransform(const StateReaders& state, const QString& sceneId,
                            const QJsonObject& item) {
    const SceneGeometry geometry(state, 0);
    const QSizeF space = layerSpaceSize(state, sceneId, item);
    QJsonObject transform = transformOf(item);
    const LayerPlacement placed = geometry.placementTransform(item, space);
    if (!placed.valid || space.height() <= 0) {
        return transform;
    }
    const QPointF centre =
        placed.transform.map(QPolygonF(placed.sourceRect)).boundingRect().center();
    const QJsonArray pos = transform.value("pos").toArray();
    transform.insert(
        "pos", QJsonArray{pos.at(0).toDouble(0) + space.width() / space.height() * 0.5 - centre.x(),
                          pos.at(1).toDouble(0) + 0.5 - centre.y()});
    return transform;
}

QJsonObject fitTransform(const StateReaders& state, const QString& sceneId,
                         const QJsonObject& item) {
    const SceneGeometry geometry(state, 0);
    const QSizeF space = layerSpaceSize(state, sceneId, item);
    const double a = space.height() > 0 ? space.width() / space.height() : 16.0 / 9.0;
    const double pixels = space.height() * geometry.referenceHeight();
    const double b = 2 * borderOutset(item.value("look").toObject()) / std::max(pixels, 1e-9);
    return {{"pos", QJsonArray{a * 0.5, 0.5}},
            {"anchor", QJsonArray{0.5, 0.5}},
            {"scale", QJsonArray{1, 1}},
            {"rotation", 0},
            {"bounds",
             QJsonObject{{"kind", "fit"},
                         {"size", QJsonArray{std::max(a * 0.01, a - b), std::max(0.01, 1 - b)}},
                         {"align", QJsonArray{0.5, 0.5}},
                         {"crop_to_bounds", false}}}};
}

QJsonObject resetTransform(const QJsonObject& item) {
    QJsonObject transform = transformOf(item);
    transform.insert("scale", QJsonArray{1.0, 1.0});
    transform.insert("rotation", 0.0);
    transform.remove("skew");
    return transform;
}

}  // namespace tandra
