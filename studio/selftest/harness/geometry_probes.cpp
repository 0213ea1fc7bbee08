#include "selftest/harness/geometry_probes.h"

#include <QJsonArray>
#include <QPolygonF>

#include <QLineF>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"

namespace tandra::selftest {
namespace {

constexpr double kNear = 1e-9;
constexpr int kEditedCanvas = 0;
constexpr int kMainCanvas = 1;
constexpr int kVerticalCanvas = 2;

SceneGeometry previewGeometry(const PreviewWidget& preview, const CoreClient& client) {
    return SceneGeometry(client.readers(), preview.isVertical() ? kVerticalCanvas : kMainCanvas);
}

}  // namespace

bool within(double a, double b, double tolerance) {
    return std::abs(a - b) < tolerance;
}

bool near(double a, double b) {
    return within(a, b, kNear);
}

bool sameRectWithin(const QRectF& a, const QRectF& b, double tolerance) {
    return within(a.left(), b.left(), tolerance) && within(a.top(), b.top(), tolerance) &&
           within(a.width(), b.width(), tolerance) && within(a.height(), b.height(), tolerance);
}

bool sameRect(const QRectF& a, const QRectF& b) {
    return sameRectWithin(a, b, kNear);
}

QJsonObject itemTransform(const CoreClient& client, const QString& layerId) {
    const StateReaders& state = client.readers();
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        if (item.value("id").toString() == layerId) {
            return item.value("placement").toObject().value("transform").toObject();
        }
    }
    return {};
}

QRectF layerBounds(const CoreClient& client, const QString& layerId) {
    const QJsonObject item = itemById(client.readers(), layerId);
    const SceneGeometry geometry(client.readers(), kEditedCanvas);
    const LayerPlacement placement = geometry.placementTransform(item, QSizeF());
    return placement.transform.mapRect(QRectF(QPointF(0, 0), placement.contentSize));
}

QList<QPointF> layerCorners(const SceneGeometry& geometry, const CoreClient& client, const QString& layerId) {
    const QString top = client.readers().editScene();
    QStringList path;
    QJsonObject item;
    if (!geometry.pathTo(top, layerId, &path, nullptr, &item)) {
        return {};
    }
    QSizeF size;
    QTransform chain;
    if (!geometry.itemTransform(top, path, &size, &chain, nullptr)) {
        return {};
    }
    const LayerPlacement placement = geometry.placementTransform(item, size);
    const QTransform both = placement.transform * chain;
    const double w = placement.contentSize.width();
    const double h = placement.contentSize.height();
    return {both.map(QPointF(0, 0)), both.map(QPointF(w, 0)), both.map(QPointF(w, h)), both.map(QPointF(0, h))};
}

QString layerHome(const SceneGeometry& geometry, const CoreClient& client, const QString& layerId,
                  const QString& innerScene) {
    QString holder;
    if (!geometry.pathTo(client.readers().editScene(), layerId, nullptr, &holder, nullptr) || holder.isEmpty()) {
        return QStringLiteral("gone");
    }
    return holder == innerScene ? QStringLiteral("inner") : QStringLiteral("top");
}

QPolygonF layerOutlineOnPreview(const PreviewWidget& preview, const CoreClient& client, const QString& layerId) {
    const SceneGeometry geometry = previewGeometry(preview, client);
    const QString top = preview.editedScene();
    QStringList path;
    QJsonObject item;
    QSizeF size;
    QTransform chain;
    if (layerId.isEmpty() || !geometry.pathTo(top, layerId, &path, nullptr, &item) ||
        !geometry.itemTransform(top, path, &size, &chain, nullptr)) {
        return {};
    }
    const LayerPlacement placement = geometry.placementTransform(item, size);
    if (!placement.valid) {
        return {};
    }
    const QTransform toWidget = placement.transform * chain * preview.canvasTransform();
    const QRectF shown = placement.sourceRect;
    return QPolygonF{QList<QPointF>{toWidget.map(shown.topLeft()), toWidget.map(shown.topRight()),
                                    toWidget.map(shown.bottomRight()), toWidget.map(shown.bottomLeft())}};
}

QPointF handleOnPreview(const PreviewWidget& preview, const CoreClient& client, int code) {
    return layeredit::cropHandlePoint(layerOutlineOnPreview(preview, client, preview.selectedItem()), code);
}

double previewPixelsPerScenePixel(const PreviewWidget& preview, const CoreClient& client) {
    const SceneGeometry geometry = previewGeometry(preview, client);
    const double perHeight = preview.canvasTransform().map(QLineF(0, 0, 0, 1)).length();
    return perHeight / std::max(geometry.sceneSize(preview.editedScene()).height() * geometry.referenceHeight(), 1.0);
}

LiveSizeProvider pinnedSourceSize(const QString& sourceId, QSize size, LiveSizeProvider before) {
    return [sourceId, size, before = std::move(before)](const QString& id, QSize* out) {
        if (id == sourceId) {
            if (out != nullptr) {
                *out = size;
            }
            return true;
        }
        return before ? before(id, out) : false;
    };
}

}  // namespace tandra::selftest
