#include "preview/geometry/chat_overlay_resize.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

// Element `axis` of a transform's "scale", 1 when it is missing or not a number.
double chatResizeScaleAt(const QJsonObject& transform, int axis) {
    const QJsonValue element = transform.value("scale").toArray().at(axis);
    return element.isDouble() ? element.toDouble() : 1.0;
}

}  // namespace

ChatOverlayResize chatOverlayResize(const QJsonObject& startTransform, const QJsonObject& newTransform,
                                    QSizeF contentSize, QSizeF overlaySize, double sceneToReference,
                                    QSizeF minimum, QSizeF maximum, double unitsPerPixel) {
    ChatOverlayResize result;
    result.overlaySize = overlaySize;
    const double start[] = {chatResizeScaleAt(startTransform, 0), chatResizeScaleAt(startTransform, 1)};
    if (std::abs(start[0]) < 1e-9 || std::abs(start[1]) < 1e-9 || !(sceneToReference > 0)) {
        return result;
    }
    const double content[] = {contentSize.width(), contentSize.height()};
    const double low[] = {minimum.width(), minimum.height()};
    const double high[] = {std::max(maximum.width(), minimum.width()),
                           std::max(maximum.height(), minimum.height())};
    double size[2] = {};
    double factor[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        const double ratio = std::abs(chatResizeScaleAt(newTransform, axis) / start[axis]);
        double v = content[axis] * ratio * sceneToReference;
        if (unitsPerPixel > 0) {
            v = std::round(v / unitsPerPixel) * unitsPerPixel;
        }
        v = std::clamp(v, low[axis], high[axis]);
        size[axis] = v;
        // The content grows with the box; without a known content size the pointer's ratio holds.
        factor[axis] = content[axis] > 0 ? v / sceneToReference / content[axis] : ratio;
    }
    result.overlaySize = QSizeF(size[0], size[1]);
    result.factors = QPointF(factor[0], factor[1]);
    result.changed = true;
    return result;
}

bool isChatOverlayWithoutBounds(const QString& typeId, const QJsonObject& transform) {
    return typeId == QLatin1String("tandra.chat") && !transform.value("bounds").isObject();
}

}  // namespace tandra
